// The component registry: every component type registers its name, a factory, its fields and
// the operations that may be invoked by name. Instantiation, scene files, buttons bound to
// operations and the inspector all go through it.
//
//   class Spinner : public sk::Component {
//    public:
//     float speed = 30;
//     void reverse();
//     void onUpdate() override;
//     static void describe(sk::ComponentBuilder<Spinner>& b) {
//       b.field("speed", &Spinner::speed).op("reverse", &Spinner::reverse);
//     }
//   };
//   SK_REGISTER_COMPONENT(Spinner)   // in the .cpp
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_desc.h"

namespace sk {

// The argument of an operation invoked by name (from a button binding or invoke()).
using OpArg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>>;
enum class OpArgKind { None, Int, Float, String, Object };

struct Operation {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  // The derived object's address, which the field addresses expect.
  void* (*cast)(Component*) = nullptr;
  std::vector<FieldDesc> fields;
  std::map<std::string, Operation, std::less<>> operations;

  const FieldDesc* field(std::string_view n) const;
  const Operation* operation(std::string_view n) const;
};

template <class T>
struct ComponentBuilder {
  ComponentType* type;

  template <class M, class C>
  ComponentBuilder& field(std::string name, M C::*member) {
    type->fields.push_back({std::move(name), &typeOf<M>(),
                            [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
    return *this;
  }

  template <class C>
  ComponentBuilder& op(std::string name, void (C::*fn)()) {
    Operation o;
    o.name = name;
    o.call = [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); };
    type->operations[name] = std::move(o);
    return *this;
  }

  template <class C, class A>
  ComponentBuilder& op(std::string name, void (C::*fn)(A)) {
    using Arg = std::decay_t<A>;
    Operation o;
    o.name = name;
    if constexpr (std::is_same_v<Arg, int> || std::is_same_v<Arg, bool>) {
      o.arg = OpArgKind::Int;
      o.call = [fn](Component& c, const OpArg& a) {
        (static_cast<T&>(c).*fn)(static_cast<Arg>(argAs<int>(a)));
      };
    } else if constexpr (std::is_same_v<Arg, float>) {
      o.arg = OpArgKind::Float;
      o.call = [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(argAs<float>(a)); };
    } else if constexpr (std::is_same_v<Arg, std::string>) {
      o.arg = OpArgKind::String;
      o.call = [fn](Component& c, const OpArg& a) {
        (static_cast<T&>(c).*fn)(argAs<std::string>(a));
      };
    } else {
      static_assert(std::is_same_v<Arg, Ref<GameObject>>, "unsupported operation argument");
      o.arg = OpArgKind::Object;
      o.call = [fn](Component& c, const OpArg& a) {
        (static_cast<T&>(c).*fn)(argAs<Ref<GameObject>>(a));
      };
    }
    type->operations[name] = std::move(o);
    return *this;
  }

  template <class V>
  static V argAs(const OpArg& a) {
    if (auto* v = std::get_if<V>(&a)) return *v;
    if constexpr (std::is_same_v<V, float>) {
      if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    }
    if constexpr (std::is_same_v<V, int>) {
      if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    }
    return V{};
  }
};

class ComponentRegistry {
 public:
  template <class T>
  bool add(const std::string& name) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(T);
    t->create = [] {
      auto c = std::make_unique<T>();
      ComponentAccess::setCallbacks(*c, callbacksOf<T>());
      return c;
    };
    t->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (requires(ComponentBuilder<T> & b) { T::describe(b); }) {
      ComponentBuilder<T> b{t.get()};
      T::describe(b);
    }
    return insert(std::move(t));
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(const std::type_info& t) const;
  const ComponentType* typeOf(const Component& c) const { return find(typeid(c)); }
  std::vector<const ComponentType*> all() const;

 private:
  bool insert(std::unique_ptr<ComponentType> t);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byType_;
};

ComponentRegistry& componentRegistry();

inline std::string unqualifiedName(std::string_view qualified) {
  size_t colon = qualified.rfind("::");
  return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 2));
}

// Copies every registered field (and the enabled flag) of src into dst of the same type.
void copyComponentFields(const ComponentType& type, Component& dst, const Component& src);

// Invokes a registered operation by name; false (with a log line) if the type has none.
bool invokeOperation(Component& c, std::string_view op, const OpArg& arg = {});

#define SK_CONCAT_INNER(a, b) a##b
#define SK_CONCAT(a, b) SK_CONCAT_INNER(a, b)
#define SK_REGISTER_COMPONENT_AS(T, NAME)                                                   \
  namespace {                                                                               \
  [[maybe_unused]] const bool SK_CONCAT(skRegistered_,                                      \
                                        __LINE__) = ::sk::componentRegistry().add<T>(NAME); \
  }
// Registers under the class name without its namespace: game::controller is "controller".
#define SK_REGISTER_COMPONENT(T) SK_REGISTER_COMPONENT_AS(T, ::sk::unqualifiedName(#T))

}  // namespace sk
