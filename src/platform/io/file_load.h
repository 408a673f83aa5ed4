// The pieces of one file load shared by the object tree builder (scene_file.cpp) and the field
// reader (field_reader.cpp). Platform-internal.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/registry.h"
#include "platform/io/json_guard.h"
#include "platform/io/operation_binding.h"

namespace sk {

// A fault at one value of the file: the message and the value it is about.
struct FieldFault {
  const Json* at;
  std::string message;
};

// Where a field value sits: the object, the component (none for the transform) and the field,
// whose whole value in the file is fieldRoot.
struct Site {
  const GameObject* object = nullptr;
  const ComponentType* component = nullptr;
  std::string_view field;
  const Json* fieldRoot = nullptr;
};

// "object 'car/wheel', component 'Probe', field 'curve[2].time'"
std::string describeSite(const Site& site, const Json* at);
// Names from the root, joined by '/'.
std::string objectPathOf(const GameObject& o);

// Objects and components of one file by path and by id.
class FileIndex {
 public:
  void addObject(GameObject& o, const GameObject* parent);
  // False if the id is already taken.
  bool addId(const std::string& id, Object& o);
  // nullptr with err for a missing or ambiguous path.
  GameObject* byPath(std::string_view path, std::string& err) const;
  Object* byId(const std::string& id) const;

 private:
  // nullptr marks a name that two siblings share.
  std::map<std::pair<const GameObject*, std::string>, GameObject*, std::less<>> children_;
  std::unordered_map<std::string, Object*> ids_;
};

// Reads field values by their type descriptions. References are resolved by resolve() once
// every object of the file exists.
class FieldReader {
 public:
  FieldReader(Engine& engine, const FileIndex& index, const FileLimits& limits)
      : engine_(engine), index_(index), limits_(limits) {}

  // Throws FieldFault.
  void read(const TypeDesc& type, void* value, const Json& j, const Site& site);
  // Throws std::pair<Site, FieldFault> for the first reference that cannot be resolved.
  void resolve();

 private:
  struct PendingRef {
    RefBase* ref;
    const TypeDesc* type;
    const Json* value;
    Site site;
  };
  struct PendingBinding {
    OperationBinding* binding;
    const Json* value;
    Site site;
  };

  void readRecord(const TypeDesc& type, void* value, const Json& j, const Site& site);
  void checkRefShape(const TypeDesc& type, const Json& j);
  Object* resolveRef(const TypeDesc& type, const Json& j);

  Engine& engine_;
  const FileIndex& index_;
  const FileLimits& limits_;
  std::vector<PendingRef> refs_;
  std::vector<PendingBinding> bindings_;
};

// Plain readers shared with the object tree (position, rotation, scale, flags).
bool readBool(const Json& j);
float readFloat(const Json& j);
int readInt(const Json& j);
const std::string& readString(const Json& j);
Vec3 readVec3(const Json& j);
Quat readQuat(const Json& j);

}  // namespace sk
