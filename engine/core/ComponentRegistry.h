#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Maps a type name, as written in scene files, to a factory. Components register once,
// usually through a static ENGINE_REGISTER_COMPONENT in their source file.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static void Register(std::string name, Factory factory);
  static std::unique_ptr<Component> Create(std::string_view name);  // nullptr if unknown
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type)                                                    \
  namespace {                                                                              \
  const bool registered_##Type = [] {                                                      \
    ::engine::ComponentRegistry::Register(#Type, [] { return std::make_unique<Type>(); }); \
    return true;                                                                           \
  }();                                                                                     \
  }
