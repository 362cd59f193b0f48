#include "engine/core/ComponentRegistry.h"

#include <map>
#include <mutex>

#include "engine/core/Component.h"

namespace engine {
namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
};
Registry& Get() {
  static Registry registry;
  return registry;
}
}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  r.factories.insert_or_assign(std::move(name), std::move(factory));
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& r = Get();
  Factory factory;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(name);
    if (it == r.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory();
}

bool ComponentRegistry::IsRegistered(std::string_view name) {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  return r.factories.find(name) != r.factories.end();
}

std::vector<std::string> ComponentRegistry::Names() {
  auto& r = Get();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (auto& [name, f] : r.factories) names.push_back(name);
  return names;
}

}  // namespace engine
