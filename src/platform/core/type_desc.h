// Run-time descriptions of field types, so that instantiation, scene files and an inspector can
// copy, read and write any registered field without knowing its C++ type.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/curve.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class GameObject;
class Component;

// g++ takes a scoped enumerator named like a type outside it (Vec3, Quat) for a shadowing
// declaration, which it cannot be: FieldKind::Vec3 is only ever named so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Color,
  Quat,
  Curve,
  List,
  Record,
  ObjectRef,     // Ref<GameObject>: an object of the same file, or a template by name
  ComponentRef,  // Ref<SomeComponent>
  Asset,         // AssetRef<SomeAsset>
};
#pragma GCC diagnostic pop

struct TypeDesc;

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;
  // The member's address given the owner's address (the owner's own C++ type).
  std::function<void*(void*)> address;
};

struct TypeDesc {
  FieldKind kind;
  std::string name;
  void (*copy)(void* dst, const void* src) = nullptr;

  // Enum: names by value 0, 1, 2, ...
  std::vector<std::string> enumNames;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;

  // List
  const TypeDesc* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;

  // Record
  std::vector<FieldDesc> fields;

  // ComponentRef: whether an object may be stored (it is of the target type).
  bool (*accepts)(Object*) = nullptr;
  const std::type_info* target = nullptr;

  // Asset: its kind; set loads the named asset into the field (false with err on failure).
  std::string assetKind;
  std::string (*assetName)(const void*) = nullptr;
  bool (*setAsset)(void*, const std::string& name, std::string& err) = nullptr;
};

// Enumerations describe their names with SK_ENUM_NAMES(E, "a", "b") in their own namespace.
#define SK_ENUM_NAMES(E, ...)                                 \
  inline const std::vector<std::string>& skEnumNames(E*) {    \
    static const std::vector<std::string> names{__VA_ARGS__}; \
    return names;                                             \
  }

template <class T>
const TypeDesc& typeOf();

template <class T>
struct RecordBuilder {
  TypeDesc* desc;
  template <class M, class C>
  RecordBuilder& field(std::string name, M C::*member) {
    desc->fields.push_back({std::move(name), &typeOf<M>(),
                            [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
    return *this;
  }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
  using target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using element = T;
};

template <class T>
std::string typeNameOf();

namespace detail {

template <class T>
TypeDesc makeTypeDesc() {
  TypeDesc d{};
  d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
  if constexpr (std::is_same_v<T, bool>) {
    d.kind = FieldKind::Bool, d.name = "bool";
  } else if constexpr (std::is_same_v<T, int>) {
    d.kind = FieldKind::Int, d.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    d.kind = FieldKind::Float, d.name = "float";
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = FieldKind::String, d.name = "string";
  } else if constexpr (std::is_same_v<T, Vec2>) {
    d.kind = FieldKind::Vec2, d.name = "vec2";
  } else if constexpr (std::is_same_v<T, Vec3>) {
    d.kind = FieldKind::Vec3, d.name = "vec3";
  } else if constexpr (std::is_same_v<T, Vec4>) {
    d.kind = FieldKind::Vec4, d.name = "vec4";
  } else if constexpr (std::is_same_v<T, Color>) {
    d.kind = FieldKind::Color, d.name = "color";
  } else if constexpr (std::is_same_v<T, Quat>) {
    d.kind = FieldKind::Quat, d.name = "quat";
  } else if constexpr (std::is_same_v<T, Curve>) {
    d.kind = FieldKind::Curve, d.name = "curve";
  } else if constexpr (std::is_enum_v<T>) {
    d.kind = FieldKind::Enum;
    d.name = "enum";
    d.enumNames = skEnumNames(static_cast<T*>(nullptr));
    d.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    d.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::element;
    static_assert(!std::is_same_v<E, bool>, "use std::vector<char> or a record for bool lists");
    d.kind = FieldKind::List;
    d.element = &typeOf<E>();
    d.name = "list<" + d.element->name + ">";
    d.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    d.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
    d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::target;
    if constexpr (std::is_same_v<Target, GameObject>) {
      d.kind = FieldKind::ObjectRef, d.name = "object";
    } else {
      d.kind = FieldKind::ComponentRef;
      d.name = typeNameOf<Target>();
      d.accepts = [](Object* o) { return dynamic_cast<Target*>(o) != nullptr; };
      d.target = &typeid(Target);
    }
  } else if constexpr (IsAssetRef<T>::value) {
    using Target = typename IsAssetRef<T>::target;
    d.kind = FieldKind::Asset;
    d.assetKind = Target::kAssetKind;
    d.name = d.assetKind;
    d.assetName = [](const void* p) { return static_cast<const AssetRef<Target>*>(p)->name; };
    d.setAsset = [](void* p, const std::string& name, std::string& err) {
      auto* r = static_cast<AssetRef<Target>*>(p);
      if (name.empty()) {
        *r = AssetRef<Target>{};
        return true;
      }
      auto a = assets().load(Target::kAssetKind, name, err);
      auto typed = std::dynamic_pointer_cast<Target>(a);
      if (!typed) {
        if (err.empty()) err = "asset '" + name + "' is not a " + Target::kAssetKind;
        return false;
      }
      r->ptr = typed;
      r->name = name;
      return true;
    };
  } else {
    // A record: a plain struct with static void describe(RecordBuilder<T>&).
    d.kind = FieldKind::Record;
    d.name = typeNameOf<T>();
    RecordBuilder<T> b{&d};
    T::describe(b);
  }
  return d;
}

}  // namespace detail

template <class T>
const TypeDesc& typeOf() {
  static const TypeDesc d = detail::makeTypeDesc<T>();
  return d;
}

// The registered name of a component type or the record's skName, else a mangled name.
template <class T>
std::string typeNameOf() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return typeid(T).name();
  }
}

// Calls fn on every reference stored in the value (recursing into lists and records).
void forEachRef(const TypeDesc& type, void* value, const std::function<void(RefBase&)>& fn);

}  // namespace sk
