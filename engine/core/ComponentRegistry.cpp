/*
 * Keeps one process-wide table of component types, so that a component can be made from a name and
 * its name found again from a live object. Registration fills two maps behind one mutex. Lookups
 * take the same mutex and return copies or shared pointers, so callers hold nothing that points
 * into the maps once the lock is gone.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {
struct Registry {
  std::mutex mutex;
  // The transparent std::less<> lets Find search with a string_view without building a string; the
  // map's order also makes Names() come out sorted.
  std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> types;
  std::unordered_map<std::type_index, std::string> namesByType;
};
Registry& Get() {
  // Built on first use, so registrations that run during static initialization find it ready
  // whatever the order of the source files.
  static Registry registry;
  return registry;
}
}  // namespace

const char* ToString(PropertyType type) {
  switch (type) {
    case PropertyType::Bool: return "bool";
    case PropertyType::Int: return "int";
    case PropertyType::Float: return "float";
    case PropertyType::String: return "string";
    case PropertyType::Vec2: return "vec2";
    case PropertyType::Vec3: return "vec3";
    case PropertyType::Color: return "color";
    case PropertyType::Sprite: return "sprite";
  }
  return "?";
}

// The result points into properties, so it is valid only while this ComponentType lives; keep the
// shared_ptr from Find meanwhile.
const PropertySpec* ComponentType::FindProperty(std::string_view propertyName) const {
  for (auto& p : properties)
    if (p.name == propertyName) return &p;
  return nullptr;
}

void ComponentRegistry::Register(std::string name, Factory factory, std::vector<PropertySpec> properties) {
  assert(factory && "a component type needs a factory");
  auto type = std::make_shared<ComponentType>(ComponentType{name, std::move(factory), std::move(properties)});
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  // A repeated name replaces the earlier type, while holders of the old shared_ptr keep the old
  // one.
  r.types.insert_or_assign(std::move(name), std::move(type));
}

void ComponentRegistry::RegisterTyped(std::string name, std::type_index type, Factory factory,
                                      std::vector<PropertySpec> properties) {
  {
    // This scope must end before Register, which locks the same non-recursive mutex and would
    // otherwise deadlock.
    auto& r = Get();
    std::lock_guard lock(r.mutex);
    r.namesByType.insert_or_assign(type, name);
  }
  Register(std::move(name), std::move(factory), std::move(properties));
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view name) {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  auto it = r.types.find(name);
  return it == r.types.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  // The factory runs outside the lock: a constructor may itself look something up here.
  auto type = Find(name);
  return type ? type->factory() : nullptr;
}

bool ComponentRegistry::IsRegistered(std::string_view name) { return Find(name) != nullptr; }

std::vector<std::string> ComponentRegistry::Names() {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  names.reserve(r.types.size());
  for (auto& [name, type] : r.types) names.push_back(name);
  return names;
}

std::string ComponentRegistry::NameOf(const Component& component) {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  // Component is polymorphic, so typeid gives the object's dynamic type, not Component itself.
  auto it = r.namesByType.find(std::type_index(typeid(component)));
  return it == r.namesByType.end() ? std::string() : it->second;
}

}  // namespace engine
