#pragma once

#include <map>
#include <string>
#include <vector>

// Runs a program to its end with its output captured, for tests that start the built app.
class AppProcess {
 public:
  struct Result {
    int code = -1;  // the exit code; 128 + the signal when killed; -1 when it could not start
    std::string out;
    std::string err;
  };

  // Starts argv[0] with the current environment changed by `env` (an empty value removes the
  // variable) and waits for it, killing it after timeoutSeconds.
  static Result Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    int timeoutSeconds = 60);

  // A new empty folder under the system's temporary folder; "" on failure.
  static std::string MakeTempDir();
};
