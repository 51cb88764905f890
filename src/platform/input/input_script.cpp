/*
 * Reads a text script of timed key and pointer events and hands the events out as their times
 * come. load() passes the file's text to parse(), which checks it line by line, logs and skips bad
 * lines, and sorts the rest by time. take() then walks the sorted list with a cursor, and toSdl()
 * turns an event into the SDL form that the input service handles.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace ng {

InputScript InputScript::load(const std::string& path) {
  // Binary mode leaves line ends as they are; parse() strips the '\r' of a CRLF file itself.
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    logf("InputScript::load({}): cannot open the file", path);
    return {};
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return parse(ss.str(), path);
}

InputScript InputScript::parse(const std::string& text, const std::string& source) {
  InputScript script;
  // A script of garbage gives a few lines of each kind and a count, not one line per bad line.
  RepeatLimit diagnostics("InputScript(" + source + ")");
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that logged numbers match the file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    ScriptedEvent e;
    e.line = lineNo;
    std::string kind, action, extra;
    // The first argument names the group under which the repeat limit counts the message; the
    // second carries the details of this line.
    auto bad = [&](const char* kind, const std::string& why) {
      diagnostics.log(kind, fmt::format("InputScript({}:{}): {}; line skipped", source, lineNo, why));
    };
    // Zero is allowed and makes the event due as soon as the script starts.
    if (!(ls >> e.time) || e.time < 0) {
      bad("no time", "expected a time in seconds first");
      continue;
    }
    if (!(ls >> kind)) {
      bad("no kind", "expected 'key' or 'pointer' after the time");
      continue;
    }
    if (kind == "key") {
      std::string name;
      if (!(ls >> name >> action)) {
        bad("bad key event", "expected 'key NAME down|up'");
        continue;
      }
      e.kind = ScriptedEvent::Kind::Key;
      e.key = keyFromName(name);
      if (e.key == KeyCode::None) {
        bad("unknown key", "unknown key '" + name + "'");
        continue;
      }
      if (action == "down") e.action = ScriptedEvent::Action::Down;
      else if (action == "up") e.action = ScriptedEvent::Action::Up;
      else {
        bad("bad key action", "a key goes 'down' or 'up', not '" + action + "'");
        continue;
      }
    } else if (kind == "pointer") {
      if (!(ls >> e.x >> e.y >> action)) {
        bad("bad pointer event", "expected 'pointer X Y down|move|up'");
        continue;
      }
      // Window pixels travel as 32-bit integers: a coordinate beyond them cannot be converted.
      auto fits = [](float v) { return v >= -2147483648.0f && v < 2147483648.0f; };
      // The upper bound is exclusive: a float cannot hold 2147483647, and the nearest value,
      // 2147483648, is already one too large. The check keeps the casts in toSdl() defined.
      if (!fits(e.x) || !fits(e.y)) {
        bad("pointer out of range", fmt::format("pointer position {} {} is beyond the 32-bit range", e.x, e.y));
        continue;
      }
      e.kind = ScriptedEvent::Kind::Pointer;
      if (action == "down") e.action = ScriptedEvent::Action::Down;
      else if (action == "up") e.action = ScriptedEvent::Action::Up;
      else if (action == "move") e.action = ScriptedEvent::Action::Move;
      else {
        bad("bad pointer action", "a pointer goes 'down', 'move' or 'up', not '" + action + "'");
        continue;
      }
    } else {
      bad("unknown kind", "unknown event kind '" + kind + "'");
      continue;
    }
    // A trailing comment is allowed: "1.5 key Space down # jump" passes, while "1.5 key Space down
    // now" is refused. The event is stored after this test, so a refused line adds nothing.
    if (ls >> extra && extra[0] != '#') {
      bad("extra words", "unexpected '" + extra + "' at the end");
      continue;
    }
    script.events_.push_back(e);
  }
  // take() stops at the first event not yet due, so the list must be in time order. The sort is
  // stable, so a down and an up both at 1.0 keep their order in the file.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  return script;
}

std::vector<ScriptedEvent> InputScript::take(double now) {
  // The cursor moves past what is returned, so an event is given out once. After a long frame
  // several may be due: with events at 1.0, 1.2 and 2.0, a call at 1.5 returns the first two.
  std::vector<ScriptedEvent> due;
  // A little slack so that a line written as 1.50 is due on the frame the clock reads 1.4999999.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-6) due.push_back(events_[next_++]);
  return due;
}

SDL_Event InputScript::toSdl(const ScriptedEvent& e) {
  SDL_Event ev{};
  if (e.kind == ScriptedEvent::Kind::Key) {
    // parse() gives keys no Move action, so whatever is not Down here is a release.
    ev.type = e.action == ScriptedEvent::Action::Down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = e.action == ScriptedEvent::Action::Down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sdlFromKey(e.key);
    return ev;
  }
  // Handled first, so below this point an action other than Down means Up.
  if (e.action == ScriptedEvent::Action::Move) {
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = static_cast<Sint32>(e.x);
    ev.motion.y = static_cast<Sint32>(e.y);
    return ev;
  }
  ev.type = e.action == ScriptedEvent::Action::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = e.action == ScriptedEvent::Action::Down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.clicks = 1;
  // The position goes with the press itself, cut to whole pixels: 10.7 becomes 10. A script line
  // sends no separate move before it, as Input::injectPointer() does.
  ev.button.x = static_cast<Sint32>(e.x);
  ev.button.y = static_cast<Sint32>(e.y);
  return ev;
}

}  // namespace ng
