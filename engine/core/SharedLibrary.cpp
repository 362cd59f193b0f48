#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

Result<SharedLibrary> SharedLibrary::Open(std::initializer_list<const char*> names) {
  std::string reasons;
  for (const char* name : names) {
    // RTLD_NOW: a library that lacks a symbol it needs fails here, at a clear point, rather than
    // in the middle of a call. RTLD_LOCAL keeps its symbols out of everything loaded later.
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return SharedLibrary(handle);
    const char* reason = ::dlerror();
    if (!reasons.empty()) reasons += "; ";
    reasons += reason ? reason : name;
  }
  return Fail("cannot load " + std::string(names.size() ? *names.begin() : "a library") + ": " + reasons);
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace engine
