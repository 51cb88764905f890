#pragma once
// Timed input scripts (the --input option): one event per line,
//   1.50 key Up down
//   3.00 key Up up
//   2.00 pointer 640 360 down      (pixels from the window's top-left; down | move | up)
//   # a comment; blank lines are skipped
// Times are seconds of real time on the fixed-frame clock since the run began. An event is delivered on
// the first frame whose clock has reached its time. Bad lines give one log line naming the file and the
// line, and are skipped.
#include <SDL_events.h>

#include <string>
#include <vector>

#include "platform/input/key_code.h"

namespace ng {

struct ScriptedEvent {
  double time = 0;
  enum class Kind { Key, Pointer } kind = Kind::Key;
  KeyCode key = KeyCode::None;
  // Pointer: pixels from the top-left.
  float x = 0, y = 0;
  enum class Action { Down, Up, Move } action = Action::Down;
  int line = 0;
};

class InputScript {
 public:
  // Reads a script; a missing file gives an empty script and one log line.
  static InputScript load(const std::string& path);
  // `source` names the text in log lines.
  static InputScript parse(const std::string& text, const std::string& source);

  const std::vector<ScriptedEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }
  // True once every event has been handed out.
  bool finished() const { return next_ >= events_.size(); }
  // The events due by `now`, each once, in time order (file order for equal times).
  std::vector<ScriptedEvent> take(double now);
  // The SDL event that stands for a scripted one.
  static SDL_Event toSdl(const ScriptedEvent& e);

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

}  // namespace ng
