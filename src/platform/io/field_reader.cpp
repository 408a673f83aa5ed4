// Reading a component's fields from scene JSON. Sections, in order:
//   helpers        vectors, colours, curves, the names in messages
//   plain values   readBool, readFloat, readInt, readString, readVec3, readQuat
//   fields         FieldReader::read, readRecord
//   references     checkRefShape, resolveRef
//   operations     bound operations and their arguments, checked in resolve()
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/io/asset_files.h"
#include "platform/io/file_load.h"

namespace sk {
namespace {

// Throws with a pointer to the value, not a copy, so the parsed document must still exist where
// the fault is caught. Being noreturn, it lets readInt and others end on a failing call without a
// return value.
[[noreturn]] void fault(const Json& at, std::string message) {
  throw FieldFault{&at, std::move(message)};
}

// The value is rendered by describeJson, so a large list shows up as "a list" and long text is
// cut.
[[noreturn]] void expected(const Json& j, const std::string& what) {
  fault(j, "expected " + what + ", got " + describeJson(j));
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// The number of elements comes from the vector type: a Vec2 takes exactly two, so [1, 2, 3] is
// refused, not shortened. A bad element faults at that element, which gives the message a more
// precise place than the whole list.
template <class V>
V readVector(const Json& j, const char* what) {
  constexpr int n = V::length();
  if (!j.is_array() || j.size() != n) expected(j, what);
  V v;
  for (int i = 0; i < n; ++i) v[i] = readFloat(j[i]);
  return v;
}

// Gives -1 for a character that is no hex digit, so the caller can tell it from the digit 0.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text form is scaled from bytes: "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha
// 1. Numbers in a list are taken as they stand, with no clamping to 0..1.
Color readColor(const Json& j) {
  const char* what = "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb[aa]\")";
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') expected(j, what);
    float c[4] = {1, 1, 1, 1};
    // Index i walks the digit pairs after '#', k the channels. The length is 7 or 9 here, so a
    // pair is complete in every round, and the short form stops after three rounds, leaving alpha
    // at its initial 1.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) expected(j, what);
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) expected(j, what);
  return {readFloat(j[0]), readFloat(j[1]), readFloat(j[2]), j.size() == 4 ? readFloat(j[3]) : 1};
}

// Tangents that are left out keep the defaults of Keyframe, in the list form as in the object
// form.
Keyframe readKey(const Json& j) {
  Keyframe k;
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4)
      expected(j, "a key [time, value] or [time, value, inTangent, outTangent]");
    k.time = readFloat(j[0]);
    k.value = readFloat(j[1]);
    if (j.size() == 4) k.inTangent = readFloat(j[2]), k.outTangent = readFloat(j[3]);
    return k;
  }
  if (!j.is_object()) expected(j, "a key (a list or an object)");
  for (auto& [name, v] : j.items()) {
    if (name == "time")
      k.time = readFloat(v);
    else if (name == "value")
      k.value = readFloat(v);
    else if (name == "inTangent")
      k.inTangent = readFloat(v);
    else if (name == "outTangent")
      k.outTangent = readFloat(v);
    else
      fault(j, "unknown key '" + name + "' in a curve key (time, value, inTangent, outTangent)");
  }
  // Tested on the JSON, since a time or value left at its default in k looks the same as one that
  // was given.
  if (!j.contains("time") || !j.contains("value")) fault(j, "a curve key needs a time and a value");
  return k;
}

// An empty list is accepted and gives a Curve made from no keys. Each key is read on its own; its
// order among the others is not checked here.
Curve readCurve(const Json& j) {
  if (!j.is_array()) expected(j, "a curve (a list of keys)");
  std::vector<Keyframe> keys;
  keys.reserve(j.size());
  for (auto& k : j) keys.push_back(readKey(k));
  return Curve(std::move(keys));
}

// The registered name of a reference field's target ("TestProbe"), for messages.
std::string targetName(const TypeDesc& t) {
  // A field that takes any component has the base class as its target, so the message uses the
  // plain word instead of looking for a registered name.
  if (t.target && *t.target == typeid(Component)) return "component";
  if (const ComponentType* ct = t.target ? componentRegistry().find(*t.target) : nullptr)
    return ct->name;
  return t.name;
}

const char* argumentWhat(OpArgKind k) {
  switch (k) {
    case OpArgKind::Int:
      return "a whole number";
    case OpArgKind::Float:
      return "a number";
    case OpArgKind::String:
      return "a string";
    case OpArgKind::Object:
      return "an object reference";
    case OpArgKind::None:
      break;
  }
  return "nothing";
}

}  // namespace

// ---- plain values ----

bool readBool(const Json& j) {
  if (!j.is_boolean()) expected(j, "true or false");
  return j.get<bool>();
}

// Whole numbers are accepted too. The range is tested on the double before narrowing: 1e39 is a
// finite double but above FLT_MAX (about 3.4e38), and a float cannot hold it.
float readFloat(const Json& j) {
  if (!j.is_number()) expected(j, "a number");
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
    fault(j, "the number " + describeJson(j) + " is out of range");
  return static_cast<float>(d);
}

// The parser stores non-negative whole numbers as unsigned, negative ones as signed and anything
// with a fraction or an exponent as float. The unsigned case must come first, because
// is_number_integer() is true for it as well and reading a huge unsigned value as int64_t would
// wrap it, possibly into the int range.
int readInt(const Json& j) {
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX))
      fault(j, "the number " + describeJson(j) + " is out of range");
    return static_cast<int>(j.get<uint64_t>());
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) fault(j, "the number " + describeJson(j) + " is out of range");
    return static_cast<int>(v);
  }
  // A float counts if it has no fraction and fits an int: 3.0 gives 3 and 1e3 gives 1000, while
  // 2.5 falls through to the fault below.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  expected(j, "a whole number");
}

// The result refers to the text inside j, so it is valid only while that Json value lives
// unchanged.
const std::string& readString(const Json& j) {
  if (!j.is_string()) expected(j, "a string");
  return j.get_ref<const std::string&>();
}

Vec3 readVec3(const Json& j) {
  return readVector<Vec3>(j, "[x, y, z]");
}

// The result has unit length whichever way the list was scaled: [0, 0, 0, 2] becomes [0, 0, 0, 1].
// Parts are assigned by name because glm's usual quaternion constructor takes w first, unlike the
// file.
Quat readQuat(const Json& j) {
  const char* what = "a rotation ([x, y, z, w] or {\"euler\": [x, y, z]} in degrees)";
  if (j.is_object()) {
    if (j.size() != 1 || !j.contains("euler")) expected(j, what);
    return fromEuler(readVec3(j["euler"]));
  }
  if (!j.is_array() || j.size() != 4) expected(j, what);
  Quat q;
  q.x = readFloat(j[0]), q.y = readFloat(j[1]), q.z = readFloat(j[2]), q.w = readFloat(j[3]);
  float len = glm::length(q);
  // Written as a negated comparison so that NaN is refused along with lengths near zero, which the
  // division below could not turn into a rotation. The second test catches very large parts whose
  // squares overflow to infinity.
  if (!(len > 1e-6f) || !std::isfinite(len))
    fault(j, "the quaternion " + j.dump() + " is not a rotation");
  return q / len;
}

// ---- fields ----

void FieldReader::read(const TypeDesc& t, void* p, const Json& j, const Site& site) {
  // The casts are unchecked: p must point to a value of exactly the type that t describes. Lists
  // and records recurse through here, one level for each level of JSON, so the depth limit applied
  // at parsing also bounds this stack. A fault partway leaves the parts already read in place.
  switch (t.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(p) = readBool(j);
      break;
    case FieldKind::Int:
      *static_cast<int*>(p) = readInt(j);
      break;
    case FieldKind::Float:
      *static_cast<float*>(p) = readFloat(j);
      break;
    case FieldKind::String:
      *static_cast<std::string*>(p) = readString(j);
      break;
    case FieldKind::Enum: {
      // Names are compared exactly, including case, and the position in enumNames is what setEnum
      // receives.
      const std::string what = "one of " + joinNames(t.enumNames);
      if (!j.is_string()) expected(j, what);
      const std::string& name = j.get_ref<const std::string&>();
      for (size_t i = 0; i < t.enumNames.size(); ++i)
        if (t.enumNames[i] == name) return t.setEnum(p, static_cast<int>(i));
      fault(j, "unknown value '" + name + "', expected " + what);
    }
    case FieldKind::Vec2:
      *static_cast<Vec2*>(p) = readVector<Vec2>(j, "[x, y]");
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(p) = readVec3(j);
      break;
    case FieldKind::Vec4:
      *static_cast<Vec4*>(p) = readVector<Vec4>(j, "[x, y, z, w]");
      break;
    case FieldKind::Color:
      *static_cast<Color*>(p) = readColor(j);
      break;
    case FieldKind::Quat:
      *static_cast<Quat*>(p) = readQuat(j);
      break;
    case FieldKind::Curve:
      *static_cast<Curve*>(p) = readCurve(j);
      break;
    case FieldKind::List: {
      if (!j.is_array()) expected(j, "a list");
      if (j.size() > limits_.maxListSize) fault(j, "the list is too long");
      // Fresh elements, so that a record keeps its own defaults, not the old element's values.
      t.resize(p, 0);
      // The list gets its full size before any element is read. References and bindings inside
      // elements save their addresses for resolve(), and growing the list during the loop could
      // move the elements and leave those pointers dangling.
      t.resize(p, j.size());
      for (size_t i = 0; i < j.size(); ++i) read(*t.element, t.at(p, i), j[i], site);
      break;
    }
    case FieldKind::Record:
      readRecord(t, p, j, site);
      break;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      // Only the shape is checked now, since the target may stand later in the file. The handle is
      // cleared first, so null unsets a reference that had a default, and a pending one holds no
      // old target until resolve() fills it in.
      checkRefShape(t, j);
      static_cast<RefBase*>(p)->setHandle({});
      if (!j.is_null()) refs_.push_back({static_cast<RefBase*>(p), &t, &j, site});
      break;
    case FieldKind::Asset: {
      // Null clears the asset by setting an empty name, and the outcome of that call is not
      // reported.
      if (j.is_null()) {
        std::string ignored;
        t.setAsset(p, "", ignored);
        break;
      }
      const std::string& name = readString(j);
      // Checked before setAsset is called, so that a name such as "../x" does not reach the
      // loading code. The empty name is let through.
      if (!name.empty() && !isAssetName(name)) fault(j, "'" + name + "' is not an asset name");
      std::string err;
      if (!t.setAsset(p, name, err))
        fault(j, "cannot load " + t.assetKind + " '" + name + "': " + err);
      break;
    }
  }
}

void FieldReader::readRecord(const TypeDesc& t, void* p, const Json& j, const Site& site) {
  // A binding is recognised by the address of its type description, which relies on typeOf giving
  // the same object each time.
  bool binding = &t == &typeOf<OperationBinding>();
  // Other records keep the values of fields the file leaves out. A binding starts afresh, so an
  // earlier target cannot remain beside a new targetObject and take precedence in receiver().
  if (binding) *static_cast<OperationBinding*>(p) = OperationBinding{};
  if (!j.is_object()) expected(j, "an object with the fields of " + t.name);
  for (auto& [name, v] : j.items()) {
    const FieldDesc* f = nullptr;
    for (auto& fd : t.fields)
      if (fd.name == name) f = &fd;
    // A name that matches no field is a fault, so a misspelt field does not silently leave the
    // default in place.
    if (!f) {
      std::vector<std::string> names;
      for (auto& fd : t.fields) names.push_back(fd.name);
      fault(j, "unknown field '" + name + "' of " + t.name + " (fields: " + joinNames(names) + ")");
    }
    read(*f->type, f->address(p), v, site);
  }
  // Checked once its references are resolved.
  if (binding) bindings_.push_back({static_cast<OperationBinding*>(p), &j, site});
}

// ---- references ----

void FieldReader::checkRefShape(const TypeDesc& t, const Json& j) {
  // Lets resolveRef rely on two things: exactly one of object, id and template is present, and all
  // values are strings. Null passes, as read() does not queue it.
  if (j.is_null()) return;
  bool component = t.kind == FieldKind::ComponentRef;
  const char* what = component ? "a component reference ({\"object\": path}, {\"id\": id} or "
                                 "{\"template\": name}, with an optional \"component\": type)"
                               : "an object reference ({\"object\": path}, {\"id\": id} or "
                                 "{\"template\": name})";
  if (!j.is_object()) expected(j, what);
  int targets = 0;
  for (auto& [name, v] : j.items()) {
    if (name == "object" || name == "id" || name == "template")
      ++targets;
    else if (!(component && name == "component"))
      fault(j, "unknown key '" + name + "' in " + what);
    readString(v);
  }
  // Refuses {} and {"component": "Probe"}, which count 0 targets, as well as {"object": "car",
  // "id": "c1"}, which counts 2.
  if (targets != 1) expected(j, what);
}

// Works in two steps: find what the reference names, then pick a component from it if the field
// wants one. An id may name either kind, so direct keeps what was found and obj is set only if
// that is a game object.
Object* FieldReader::resolveRef(const TypeDesc& t, const Json& j) {
  GameObject* obj = nullptr;
  Object* direct = nullptr;
  if (j.contains("object")) {
    std::string err;
    obj = index_.byPath(readString(j["object"]), err);
    if (!obj) fault(j, err);
  } else if (j.contains("id")) {
    const std::string& id = readString(j["id"]);
    direct = index_.byId(id);
    if (!direct) fault(j, "no object or component has the id '" + id + "'");
    obj = dynamic_cast<GameObject*>(direct);
  } else {
    const std::string& name = readString(j["template"]);
    if (!isPlainIdentifier(name)) fault(j, "'" + name + "' is not a template name");
    std::string err;
    obj = engine_.findTemplate(name, &err);
    if (!obj) fault(j, "template '" + name + "': " + err);
  }
  // An object field is done here. A null obj can only come from the id branch, as the other two
  // have already faulted on it.
  if (t.kind == FieldKind::ObjectRef) {
    if (!obj) fault(j, "the id names a component, not an object");
    return obj;
  }
  // A component: the one named by id, else the first of the field's type (or the named type).
  const ComponentType* named = nullptr;
  if (j.contains("component")) {
    const std::string& type = readString(j["component"]);
    named = componentRegistry().find(type);
    if (!named) fault(j, "unknown component '" + type + "'");
  }
  // Null unless an id named a component directly. In that case obj is null, but the search below,
  // which uses obj, is skipped because found is set.
  Component* found = dynamic_cast<Component*>(direct);
  // A component named by both id and type must be registered as that very type.
  if (found && named && componentRegistry().typeOf(*found) != named)
    fault(j, "the id names a " + found->typeName() + ", not a " + named->name);
  if (!found) {
    for (auto& c : obj->components()) {
      if (named ? componentRegistry().typeOf(*c) == named : t.accepts(c.get())) {
        found = c.get();
        break;
      }
    }
  }
  if (!found)
    fault(j, "'" + objectPathOf(*obj) + "' has no " + (named ? named->name : targetName(t)) +
                 " component");
  // Still needed after the search, because a component picked by id or by a named type has not
  // been compared with the field. With "component": "B" in a field for A, a B is found above and
  // refused here unless the field accepts it.
  if (!t.accepts(found)) fault(j, "a " + found->typeName() + " is not a " + targetName(t));
  return found;
}

namespace {

// Falls back to the whole binding when the key is absent, so the fault still points at a value in
// the file.
const Json& member(const Json& j, const char* key) {
  return j.contains(key) ? j[key] : j;
}

// A null counts as not given, so "target": null beside a targetObject is allowed.
bool given(const Json& j, const char* key) {
  return j.contains(key) && !j[key].is_null();
}

// None and Value give the empty string, which equals none of the argument keys, so checkArgument
// then refuses each fixed argument it finds.
const char* fixedArgumentKey(BindingArg a) {
  switch (a) {
    case BindingArg::Int:
      return "intArg";
    case BindingArg::Float:
      return "floatArg";
    case BindingArg::String:
      return "stringArg";
    case BindingArg::Object:
      return "objectArg";
    case BindingArg::None:
    case BindingArg::Value:
      break;
  }
  return "";
}

// The enumerator serves as an index, so the names in SK_ENUM_NAMES must stay in the order of
// BindingArg.
const std::string& argName(BindingArg a) {
  return skEnumNames(static_cast<BindingArg*>(nullptr))[static_cast<size_t>(a)];
}

// The operation the binding calls on its receiver, or a fault at the place in the file.
const Operation& boundOperation(const OperationBinding& b, const Json& j) {
  // Needs the references already resolved. Equal flags cover both wrong cases at once: two
  // receivers or none.
  bool byComponent = given(j, "target"), byObject = given(j, "targetObject");
  if (byComponent == byObject)
    fault(j, byComponent ? "the binding has both a target and a targetObject; give one"
                         : "the binding has no target (target or targetObject)");
  if (b.op.empty()) fault(member(j, "op"), "the binding has no operation (op)");
  if (byObject) {
    // With no target set, receiver() searches targetObject and returns only a component whose type
    // has the operation, so the lookups after the check cannot give null.
    Component* c = b.receiver();
    if (!c)
      fault(member(j, "op"), "no component of '" + objectPathOf(*b.targetObject.get()) +
                                 "' has an operation '" + b.op + "'");
    return *componentRegistry().typeOf(*c)->operation(b.op);
  }
  const ComponentType* type = componentRegistry().typeOf(*b.target.get());
  if (!type) fault(j["target"], "the target is not a registered component");
  const Operation* op = type->operation(b.op);
  if (!op) {
    std::vector<std::string> names;
    for (auto& [n, o] : type->operations) names.push_back(n);
    // The key "op" is certain to be there: the binding was reset before reading, so a non-empty op
    // came from the file.
    fault(j["op"], type->name + " has no operation '" + b.op + "'" +
                       (names.empty() ? "" : " (operations: " + joinNames(names) + ")"));
  }
  return *op;
}

void checkArgument(const OperationBinding& b, const Operation& op, const Json& j) {
  // Refuses a fixed argument that arg does not select, which would otherwise be ignored: with
  // "arg": "int", a stringArg is a fault even if intArg is there too.
  for (const char* key : {"intArg", "floatArg", "stringArg", "objectArg"})
    if (j.contains(key) && std::string_view(key) != fixedArgumentKey(b.arg))
      fault(j[key], std::string(key) + " is given but arg is '" + argName(b.arg) + "'");
  // A passed-on value is known only when the widget calls.
  if (b.arg == BindingArg::Value) return;
  if (op.arg == OpArgKind::None) {
    // Indexing "arg" relies on the key being present, as it is here: the default is None, so
    // another value was read from the file.
    if (b.arg != BindingArg::None) fault(j["arg"], "'" + op.name + "' takes no argument");
    return;
  }
  if (b.arg == BindingArg::None)
    fault(j, "'" + op.name + "' needs an argument (" + argumentWhat(op.arg) + ")");
  // Value has returned above, so argument() yields one of the fixed members here and needs no
  // caller's value.
  if (!argumentFits(op.arg, b.argument()))
    fault(j["arg"],
          "'" + op.name + "' takes " + argumentWhat(op.arg) + ", not '" + argName(b.arg) + "'");
}

}  // namespace

void FieldReader::resolve() {
  // Call this once the whole file is read and while the fields and the document are still in
  // place, since the queues hold raw pointers to both. References go first because the binding
  // checks below follow target and targetObject. The first fault ends the run, leaving later
  // references unset.
  for (auto& r : refs_) {
    try {
      r.ref->setHandle(resolveRef(*r.type, *r.value)->handle());
    } catch (FieldFault& f) {
      // A FieldFault knows only the JSON value, so the saved site is added to let the caller name
      // the object and field.
      throw std::make_pair(r.site, std::move(f));
    }
  }
  for (auto& pb : bindings_) {
    try {
      checkArgument(*pb.binding, boundOperation(*pb.binding, *pb.value), *pb.value);
    } catch (FieldFault& f) {
      throw std::make_pair(pb.site, std::move(f));
    }
  }
}

}  // namespace sk
