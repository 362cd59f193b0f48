#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Asset;
class Component;

// The value types a scene file can give a component property. Sprite is written in the file
// as a resource path string ("L4/WhiteRect", or "Sheet:Name" for one sprite of a sheet); the
// scene loader resolves it and passes the loaded asset, or a null pointer for JSON null.
enum class PropertyType { Bool, Int, Float, String, Vec2, Vec3, Color, Sprite };

const char* ToString(PropertyType type);

// Index order matches PropertyType except that Sprite holds the asset.
using PropertyValue =
    std::variant<bool, int, float, std::string, Vec2, Vec3, Color, std::shared_ptr<const Asset>>;

struct PropertySpec {
  std::string name;
  PropertyType type;
  // Receives a value of the variant alternative that `type` names.
  std::function<void(Component&, const PropertyValue&)> set;
};

// What the registry knows of one component type.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<PropertySpec> properties;

  const PropertySpec* FindProperty(std::string_view propertyName) const;
};

namespace detail {
template <class>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class V>
constexpr PropertyType PropertyTypeOf() {
  if constexpr (std::is_same_v<V, bool>)
    return PropertyType::Bool;
  else if constexpr (std::is_same_v<V, int>)
    return PropertyType::Int;
  else if constexpr (std::is_same_v<V, float>)
    return PropertyType::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return PropertyType::String;
  else if constexpr (std::is_same_v<V, Vec2>)
    return PropertyType::Vec2;
  else if constexpr (std::is_same_v<V, Vec3>)
    return PropertyType::Vec3;
  else if constexpr (std::is_same_v<V, Color>)
    return PropertyType::Color;
  else {
    static_assert(IsSharedPtr<V>::value,
                  "a property is bool, int, float, std::string, Vec2, Vec3, Color or a "
                  "std::shared_ptr<const Sprite>");
    return PropertyType::Sprite;
  }
}

// Converts the stored alternative to the field's type. Asset pointers are down-cast; an asset
// of another kind gives a null pointer (the scene loader only passes sprites).
template <class V>
V PropertyAs(const PropertyValue& value) {
  if constexpr (IsSharedPtr<V>::value) {
    static_assert(std::is_const_v<typename V::element_type>, "hold assets as std::shared_ptr<const T>");
    return std::dynamic_pointer_cast<typename V::element_type>(std::get<std::shared_ptr<const Asset>>(value));
  } else {
    return std::get<V>(value);
  }
}
}  // namespace detail

// Collects the properties of component type T in a few lines:
//   ComponentProperties<SpriteRenderer>()
//       .Add("color", &SpriteRenderer::SetColor)     // a setter taking the value
//       .Add("sortingOrder", &SpriteRenderer::order)  // or a public field
// The property type follows from the C++ type.
template <class T>
class ComponentProperties {
 public:
  template <class M>
  requires(!std::is_function_v<M>) ComponentProperties& Add(std::string name, M T::*field) {
    using V = std::remove_cv_t<M>;
    specs_.push_back(
        {std::move(name), detail::PropertyTypeOf<V>(), [field](Component& c, const PropertyValue& v) {
           static_cast<T&>(c).*field = detail::PropertyAs<V>(v);
         }});
    return *this;
  }
  template <class A>
  ComponentProperties& Add(std::string name, void (T::*setter)(A)) {
    using V = std::remove_cvref_t<A>;
    specs_.push_back(
        {std::move(name), detail::PropertyTypeOf<V>(), [setter](Component& c, const PropertyValue& v) {
           (static_cast<T&>(c).*setter)(detail::PropertyAs<V>(v));
         }});
    return *this;
  }
  // A property whose value needs converting (an enum written as an int or a string).
  ComponentProperties& Add(std::string name, PropertyType type,
                           std::function<void(T&, const PropertyValue&)> set) {
    specs_.push_back({std::move(name), type, [set = std::move(set)](Component& c, const PropertyValue& v) {
                        set(static_cast<T&>(c), v);
                      }});
    return *this;
  }

  std::vector<PropertySpec> TakeSpecs() { return std::move(specs_); }

 private:
  std::vector<PropertySpec> specs_;
};

// Maps a type name, as written in scene files, to a factory and the properties a scene file
// may set. The registry is process-wide: a type registers once (usually through a static
// ENGINE_REGISTER_COMPONENT in its source file, or from its module's set-up function) and
// every engine sees it. Registering a name again replaces the earlier entry.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static void Register(std::string name, Factory factory, std::vector<PropertySpec> properties = {});
  // Registers T under `name` with a default-constructing factory and the given properties;
  // also records the name for NameOf.
  template <class T>
  static void Register(std::string name, ComponentProperties<T> properties = {}) {
    RegisterTyped(
        std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
        properties.TakeSpecs());
  }

  static std::unique_ptr<Component> Create(std::string_view name);  // nullptr if unknown
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> Names();
  // The whole entry, or nullptr when the name is unknown. The entry stays valid while held.
  static std::shared_ptr<const ComponentType> Find(std::string_view name);
  // The registered name of a component's dynamic type (through Register<T>), or "".
  static std::string NameOf(const Component& component);

 private:
  static void RegisterTyped(std::string name, std::type_index type, Factory factory,
                            std::vector<PropertySpec> properties);
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type)                 \
  namespace {                                           \
  const bool registered_##Type = [] {                   \
    ::engine::ComponentRegistry::Register<Type>(#Type); \
    return true;                                        \
  }();                                                  \
  }

// ENGINE_REGISTER_COMPONENT_PROPERTIES(Spinner, .Add("speed", &Spinner::speed))
#define ENGINE_REGISTER_COMPONENT_PROPERTIES(Type, ...)                                                    \
  namespace {                                                                                              \
  const bool registered_##Type = [] {                                                                      \
    ::engine::ComponentRegistry::Register<Type>(#Type, ::engine::ComponentProperties<Type>() __VA_ARGS__); \
    return true;                                                                                           \
  }();                                                                                                     \
  }
