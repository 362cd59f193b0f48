#pragma once

#include <initializer_list>
#include <string>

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
