#pragma once

namespace engine {

// The process-wide set-up of the HTTP library. Init runs it once; every HTTP entry point calls
// it, and a caller that is about to hand requests to other threads calls it first on its own.
class HttpLibrary {
 public:
  HttpLibrary() = delete;
  static void Init();
};

}  // namespace engine
