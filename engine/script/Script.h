#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A parsed input script: one command a line, '#' starts a comment.
//   wait N | wait Ns        N frames, or N seconds of frame time
//   press T | move T        pointer 0 down at T, or moving to T
//   release                 pointer 0 up where it is
//   tap T                   press, and release on the next frame
//   drag T T...             press at the first, one move per frame through the others, release
//   key CHORD               a press and release of the chord: key ctrl+shift+z, key 1, key escape
//   paste TEXT              TEXT on the clipboard, then the platform's paste chord (ctrl+v);
//                           TEXT is the rest of the line, \n a line break, \t a tab, \\ a backslash
//   screenshot FILE.png     the next drawn frame as a PNG file
//   quit
// T is "x,y" in design units (origin at the screen's centre, y up) or a node path suffix.
class Script {
 public:
  enum class Kind { WaitFrames, WaitSeconds, Press, Move, Release, Tap, Drag, Key, Paste, Screenshot, Quit };
  struct Command {
    Kind kind;
    int line;
    std::vector<std::string> args;  // targets, the chord, the text to paste or the file name
    double amount = 0;              // frames or seconds of a wait
  };
  struct Error {
    int line;
    std::string message;
  };

  // Parses the whole text; the first bad line is the error.
  static std::optional<Script> Parse(std::string_view text, Error* error);

  const std::vector<Command>& commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

}  // namespace engine
