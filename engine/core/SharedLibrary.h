#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/Result.h"

namespace engine {

// A shared library opened while the program runs rather than by the loader at start-up. The
// libraries that only some runs need (HTTP, bundles, sound) are opened this way on first use,
// so a run that never needs them (`--help`, a script with no sound) does not pay for mapping
// and relocating them and the dozens of libraries they pull in. A library stays open for the
// rest of the process: its functions may be in use on any thread.
class SharedLibrary {
 public:
  // Opens the first of the file names (sonames) that loads; an Error naming the library and
  // the loader's reason when none does.
  static Result<SharedLibrary> Open(std::initializer_list<const char*> names);

  // The address of an exported function or object, or null when the library has none.
  void* Symbol(const char* name) const;

  // Opens the library and fills a function table declared with RB_SHARED_LIBRARY_TABLE (below);
  // an Error that names the library (`what`) and the first function it lacks, or the loader's
  // reason when it cannot be opened.
  template <class Table>
  static Result<Table> LoadTable(std::initializer_list<const char*> names, const char* what) {
    auto library = Open(names);
    if (!library) return Error{library.error()};
    Table table{};
    std::string missing;
    Table::Bind(*library, table, missing);
    if (!missing.empty()) return Fail("the loaded " + std::string(what) + " has no " + missing);
    return table;
  }

  // LoadTable once for the process, for the table types that are loaded from one list of names
  // only: the first call loads (a call on another thread meanwhile waits for it), and every call
  // gives its outcome, the table at an address that stays valid until the process ends or the
  // Error after `unavailable` ("SDL is not available: ").
  template <class Table>
  static const Result<const Table*>& LoadTableOnce(std::initializer_list<const char*> names, const char* what,
                                                   const char* unavailable) {
    static Table table{};
    static const Result<const Table*> loaded = [&]() -> Result<const Table*> {
      auto result = LoadTable<Table>(names, what);
      if (!result) return Fail(unavailable + result.error());
      table = *result;
      return &table;
    }();
    return loaded;
  }

  // Fills one pointer of a function table from the library: `Bind(table.f, "f", missing)` for
  // each entry. An absent function leaves its pointer null and, when it is the first, its name
  // in `missing`, so a table bound entry by entry is whole exactly when `missing` stays empty.
  // Returns whether this one was found.
  template <class Fn>
  bool Bind(Fn*& function, const char* name, std::string& missing) const {
    function = reinterpret_cast<Fn*>(Symbol(name));
    if (!function && missing.empty()) missing = name;
    return function != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace engine

// A library's function table names each function once, in a list macro that applies X to
// (prefix, name) for each:
//   #define RB_MIXER_FUNCTIONS(X) X(Mix_, OpenAudio) X(Mix_, QuerySpec)
//   struct MixerApi { RB_SHARED_LIBRARY_TABLE(RB_MIXER_FUNCTIONS) };
// declares a pointer of each function's own type, named without the prefix (`api.OpenAudio`),
// and the Bind that SharedLibrary::LoadTable fills them with. A prefix may be empty, to keep the
// library's own names. Leaving the prefix out of the member also keeps calls clear of headers
// (libcurl's) that turn calls spelled like their functions into macros.
#define RB_SHARED_FUNCTION_POINTER(prefix, name) decltype(&::prefix##name) name = nullptr;
#define RB_SHARED_FUNCTION_BIND(prefix, name) library.Bind(table.name, #prefix #name, missing);
#define RB_SHARED_LIBRARY_TABLE(LIST)                                                           \
  LIST(RB_SHARED_FUNCTION_POINTER)                                                              \
  static void Bind(const ::engine::SharedLibrary& library, auto& table, std::string& missing) { \
    LIST(RB_SHARED_FUNCTION_BIND)                                                               \
  }
