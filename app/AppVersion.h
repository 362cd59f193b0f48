#pragma once

// The version the program reports (`rangebrush --version`): the project's release number and,
// when it was built from a git checkout, the commit as `git describe` names it.
struct AppVersion {
  AppVersion() = delete;

  // The release number alone, such as "1.0.0".
  static const char* Number();
  // What `git describe` said of the checkout the program was built from ("" outside one).
  static const char* Commit();
  // The line `--version` prints: "rangebrush 1.0.0" or "rangebrush 1.0.0 (git 6ddb95f)".
  static const char* Line();
};
