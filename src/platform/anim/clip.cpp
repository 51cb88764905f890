/*
 * Turns the JSON text of an animation clip into curves, events and timing, and reads a finished
 * clip at a given time. loadFile passes a file's text to parse, which runs parseClip and turns a
 * JSON exception into an error text; parseClip calls readCurve per curve, and that calls readKey
 * per key. An error gains context on its way up: the key's text, then the curve's property, then
 * the source name. The clip is returned once the whole document has passed, so a caller gets a
 * complete clip or nullptr. The samplers do no wrapping at the clip's length; that is the job of
 * wrapClipTime beforehand.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"

namespace ng {
namespace {

using json = nlohmann::json;

struct ChannelName {
  const char* name;
  ClipChannel channel;
};

// Names must match exactly, case included. The localRotation and localEulerAngles rows lead to the
// same three channels, so a clip that uses both on one path has two curves on one channel, and the
// later curve wins when sampled.
constexpr ChannelName kTransformChannels[] = {
    {"localPosition.x", ClipChannel::positionX},    {"localPosition.y", ClipChannel::positionY},
    {"localPosition.z", ClipChannel::positionZ},    {"localRotation.x", ClipChannel::rotationX},
    {"localRotation.y", ClipChannel::rotationY},    {"localRotation.z", ClipChannel::rotationZ},
    {"localEulerAngles.x", ClipChannel::rotationX}, {"localEulerAngles.y", ClipChannel::rotationY},
    {"localEulerAngles.z", ClipChannel::rotationZ}, {"localScale.x", ClipChannel::scaleX},
    {"localScale.y", ClipChannel::scaleY},          {"localScale.z", ClipChannel::scaleZ},
};

// Both spellings share the indexes, so "y" and "g" give 1. An unknown or empty suffix gives -1,
// which readCurve takes to mean that the dot belongs to the field's own name.
int partIndex(const std::string& suffix) {
  static const char* kParts[2][4] = {{"x", "y", "z", "w"}, {"r", "g", "b", "a"}};
  for (auto& set : kParts)
    for (int i = 0; i < 4; ++i)
      if (suffix == set[i]) return i;
  return -1;
}

// A finite number within the range of a float, checked before it is converted.
bool readNumber(const json& j, float& out) { return jsonnum::toFloating(j, out, nullptr); }

// One key: [t, v], [t, v, in, out] or {"time", "value", "in", "out"}. hasTangents tells whether the
// file gave them.
bool readKey(const json& j, Keyframe& key, bool& hasTangents, std::string& error) {
  hasTangents = false;
  if (j.is_array()) {
    // The size is tested first, so j[0] and j[1] exist when they are read. Three elements are
    // refused: in an array, tangents come as a pair or not at all.
    if ((j.size() != 2 && j.size() != 4) || !readNumber(j[0], key.time) || !readNumber(j[1], key.value)) {
      error = "a key must be [time, value] or [time, value, in, out] with numbers";
      return false;
    }
    if (j.size() == 4) {
      if (!readNumber(j[2], key.inTangent) || !readNumber(j[3], key.outTangent)) {
        error = "key tangents must be numbers";
        return false;
      }
      hasTangents = true;
    }
    return true;
  }
  if (j.is_object()) {
    // contains has to come before the lookup: on a const json, operator[] with an absent key is
    // undefined behaviour, not an exception.
    if (!j.contains("time") || !j.contains("value") || !readNumber(j["time"], key.time) ||
        !readNumber(j["value"], key.value)) {
      error = "a key object needs numeric \"time\" and \"value\"";
      return false;
    }
    bool hasIn = j.contains("in");
    bool hasOut = j.contains("out");
    if ((hasIn && !readNumber(j["in"], key.inTangent)) || (hasOut && !readNumber(j["out"], key.outTangent))) {
      error = "key tangents must be numbers";
      return false;
    }
    // One tangent stands for both sides: {"in": 2} alone gives 2 and 2, so the slope does not
    // break at the key. It also counts as given, which keeps smoothTangents away from this key.
    if (hasIn && !hasOut) key.outTangent = key.inTangent;
    if (hasOut && !hasIn) key.inTangent = key.outTangent;
    hasTangents = hasIn || hasOut;
    return true;
  }
  error = "a key must be an array or an object";
  return false;
}

// May leave out half filled when it returns false; parseClip then drops the whole clip, so the
// partial curve is never seen.
bool readCurve(const json& j, ClipCurve& out, std::string& error) {
  if (!j.is_object()) {
    error = "a curve must be an object";
    return false;
  }
  out.path.clear();
  out.component.clear();
  std::string property, interpolation = "smooth";
  if (!readOptional(j, "path", out.path, error) || !readOptional(j, "property", property, error) ||
      !readOptional(j, "component", out.component, error) || !readOptional(j, "interpolation", interpolation, error))
    return false;
  if (property.empty()) {
    error = "a curve needs a \"property\"";
    return false;
  }
  bool found = false;
  // An empty component and "Transform" mean the same. Here the property has to be in the table;
  // for another component it is taken unchecked, since no scene object is at hand, and is resolved
  // when the clip is bound.
  if (out.component.empty() || out.component == "Transform") {
    for (const auto& c : kTransformChannels) {
      if (property == c.name) {
        out.channel = c.channel;
        found = true;
        break;
      }
    }
    if (!found) {
      error = fmt::format("\"{}\" is not an animatable transform property (give \"component\" for a field)", property);
      return false;
    }
    // Leaves one form for transform curves, whichever way the file spelled it.
    out.component.clear();
  } else {
    out.channel = ClipChannel::field;
    // The last dot decides: "color.a" becomes field "color" with part 3 and "a.b.x" becomes "a.b"
    // with part 0, while "speed.max" stays whole with part -1 because "max" is no part.
    auto dot = property.rfind('.');
    out.field = property;
    out.part = -1;
    if (dot != std::string::npos) {
      int part = partIndex(property.substr(dot + 1));
      if (part >= 0) {
        out.field = property.substr(0, dot);
        out.part = part;
      }
    }
  }

  if (interpolation != "smooth" && interpolation != "linear" && interpolation != "constant") {
    error = fmt::format("unknown interpolation \"{}\" (smooth, linear or constant)", interpolation);
    return false;
  }
  // An empty array is refused too, so each curve of a parsed clip has a key and its endTime is a
  // real key time.
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    error = fmt::format("curve \"{}\" has no keys", property);
    return false;
  }
  std::vector<Keyframe> keys;
  // Runs parallel to keys: given[i] tells whether key i brought its own tangents.
  std::vector<bool> given;
  keys.reserve(j["keys"].size());
  for (const json& jk : j["keys"]) {
    Keyframe k;
    bool hasTangents = false;
    if (!readKey(jk, k, hasTangents, error)) {
      error = fmt::format("curve \"{}\": {}", property, error);
      return false;
    }
    keys.push_back(k);
    given.push_back(hasTangents);
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    // Equal times fail as well. Strictly rising times mean that the sort in AnimCurve moves
    // nothing, so given[i] still describes key i, and that addKey below finds each key by its time
    // and replaces it.
    if (!(keys[i].time > keys[i - 1].time)) {
      error = fmt::format("curve \"{}\": key times must increase", property);
      return false;
    }
  }
  // A copy, because the constant case goes on reading keys while it changes the curve.
  AnimCurve curve(keys);
  if (interpolation == "linear") {
    // Linear and constant overwrite tangents given in the file; smooth is the one mode that
    // respects them.
    curve.linearTangents();
  } else if (interpolation == "constant") {
    // Infinite tangents make each segment hold its left value: keys [0, 1] and [1, 5] read 1 at
    // time 0.9 and 5 at time 1.
    for (const Keyframe& k : keys) curve.addKey({k.time, k.value, kStepTangent, kStepTangent});
  } else {
    for (int i = 0; i < curve.keyCount(); ++i)
      if (!given[static_cast<size_t>(i)]) curve.smoothTangents(i);
  }
  out.curve = std::move(curve);
  return true;
}

// The folder goes first, so a dot in a folder name does no harm, and then the last extension:
// "anim/walk.v2.json" gives "walk.v2".
std::string baseName(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

const char* wrapModeName(WrapMode mode) {
  switch (mode) {
    case WrapMode::defaultMode: return "default";
    case WrapMode::once: return "once";
    case WrapMode::loop: return "loop";
    case WrapMode::pingPong: return "pingPong";
    case WrapMode::clampForever: return "clampForever";
  }
  return "default";
}

// Tries the modes against wrapModeName, so the two functions cannot disagree on a spelling; a new
// mode has to be added to this list as well. On failure out keeps its value.
bool wrapModeByName(const std::string& text, WrapMode& out) {
  for (WrapMode m : {WrapMode::defaultMode, WrapMode::once, WrapMode::loop, WrapMode::pingPong, WrapMode::clampForever}) {
    if (text == wrapModeName(m)) {
      out = m;
      return true;
    }
  }
  // A second spelling of once; wrapModeName never returns it.
  if (text == "clamp") {
    out = WrapMode::once;
    return true;
  }
  return false;
}

float wrapClipTime(WrapMode mode, float time, float length) {
  // Guards the divisions below; in this negated form a NaN length also ends here.
  if (!(length > 0.0f)) return 0.0f;
  switch (mode) {
    case WrapMode::loop: {
      // floor rounds down for negative times too, so they wrap from the end: length 2 and time
      // -0.5 give -0.5 + 2 = 1.5.
      float r = time - std::floor(time / length) * length;
      // Floating error can put r at length itself; a loop never shows its last instant twice.
      return r >= length ? 0.0f : r;
    }
    case WrapMode::pingPong: {
      float twice = length * 2.0f;
      float r = time - std::floor(time / twice) * twice;
      // The second half of the double span runs backwards: with length 2, time 3 gives r = 3 and
      // so 4 - 3 = 1.
      return r <= length ? r : twice - r;
    }
    case WrapMode::defaultMode:
    case WrapMode::once:
    case WrapMode::clampForever:
      // These modes read the same instant. Whether playback stops at the end or goes on is not
      // decided here.
      return std::clamp(time, 0.0f, length);
  }
  return std::clamp(time, 0.0f, length);
}

namespace {
std::shared_ptr<AnimationClip> parseClip(const std::string& jsonText, const std::string& sourceName,
                                         std::string& error);
}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& jsonText, const std::string& sourceName,
                                                    std::string& error) {
  // Every value is checked before it is converted; the catch only keeps a slip from ending the run.
  try {
    return parseClip(jsonText, sourceName, error);
  } catch (const json::exception& e) {
    error = fmt::format("{}: {}", sourceName, e.what());
    return nullptr;
  }
}

namespace {
std::shared_ptr<AnimationClip> parseClip(const std::string& jsonText, const std::string& sourceName,
                                         std::string& error) {
  json j;
  std::string why;
  if (!parseContent(jsonText, j, why)) {
    error = fmt::format("{}: {}", sourceName, why);
    return nullptr;
  }
  if (!j.is_object()) {
    error = fmt::format("{}: not a JSON object", sourceName);
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  // A name that is not a string is ignored in favour of the file name, whereas a bad frameRate or
  // wrapMode fails the clip.
  clip->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : baseName(sourceName);
  if (j.contains("frameRate") && !readNumber(j["frameRate"], clip->frameRate)) {
    error = fmt::format("{}: \"frameRate\" must be a number", sourceName);
    return nullptr;
  }
  if (j.contains("wrapMode")) {
    if (!j["wrapMode"].is_string() || !wrapModeByName(j["wrapMode"].get<std::string>(), clip->wrapMode)) {
      error = fmt::format("{}: unknown \"wrapMode\" (once, loop, pingPong or clampForever)", sourceName);
      return nullptr;
    }
    // "default" passes wrapModeByName, but a clip has no further mode to defer to, so it is stored
    // as once.
    if (clip->wrapMode == WrapMode::defaultMode) clip->wrapMode = WrapMode::once;
  }
  if (!j.contains("curves") || !j["curves"].is_array()) {
    error = fmt::format("{}: needs a \"curves\" array", sourceName);
    return nullptr;
  }
  // Starting at 0 keeps the derived length from going negative: without curves, or with all keys
  // before 0, it is 0.
  float lastKey = 0.0f;
  for (const json& jc : j["curves"]) {
    ClipCurve c;
    if (!readCurve(jc, c, error)) {
      error = fmt::format("{}: {}", sourceName, error);
      return nullptr;
    }
    // Has to come before the move below, which empties c.
    lastKey = std::max(lastKey, c.curve.endTime());
    clip->curves.push_back(std::move(c));
  }
  clip->length = lastKey;
  // An explicit length replaces the derived one and may be shorter or longer than the keys; the
  // curves are not trimmed to it.
  if (j.contains("length")) {
    if (!readNumber(j["length"], clip->length) || clip->length < 0.0f) {
      error = fmt::format("{}: \"length\" must be a number of seconds, 0 or more", sourceName);
      return nullptr;
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) {
      error = fmt::format("{}: \"events\" must be an array", sourceName);
      return nullptr;
    }
    for (const json& je : j["events"]) {
      ClipEvent e;
      if (!je.is_object() || !je.contains("time") || !readNumber(je["time"], e.time) || !je.contains("function") ||
          !je["function"].is_string()) {
        error = fmt::format("{}: an event needs a numeric \"time\" and a \"function\" name", sourceName);
        return nullptr;
      }
      e.function = je["function"].get<std::string>();
      if (je.contains("param")) {
        const json& p = je["param"];
        // A param of another type, such as true or null, is no error: the event stays with kind
        // none.
        if (p.is_number()) {
          e.kind = ClipEvent::Kind::number;
          if (!readNumber(p, e.number)) {
            error = fmt::format("{}: an event's \"param\" {} is out of range for a float", sourceName, p.dump());
            return nullptr;
          }
        } else if (p.is_string()) {
          e.kind = ClipEvent::Kind::text;
          e.text = p.get<std::string>();
        }
      }
      clip->events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep their order from the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return clip;
}
}  // namespace

// The path doubles as the source name: it leads each error text and supplies the clip's default
// name. An empty file is passed on as empty text for parse to judge.
std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::string& filePath, std::string& error) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", filePath);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), filePath, error);
}

// out[i] belongs to curves[i], field curves included. A vector kept between calls need not
// allocate again.
void AnimationClip::sample(float t, std::vector<float>& out) const {
  out.resize(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) out[i] = curves[i].curve.evaluate(t);
}

// Values without a mask bit are just the defaults of TransformSample, not the object's pose, so
// check has() before using one.
std::vector<TransformSample> AnimationClip::sampleTransforms(float t) const {
  std::vector<TransformSample> result;
  for (const ClipCurve& c : curves) {
    if (c.channel == ClipChannel::field) continue;
    auto it = std::find_if(result.begin(), result.end(), [&](const TransformSample& s) { return s.path == c.path; });
    if (it == result.end()) {
      result.push_back({});
      // push_back may move the elements, which invalidates the old iterator, so it is taken
      // afresh.
      it = result.end() - 1;
      it->path = c.path;
    }
    int ch = static_cast<int>(c.channel);
    float v = c.curve.evaluate(t);
    // Relies on the enum order of position, rotation, scale in threes: rotationZ is 5, so it lands
    // in euler[2] and sets bit 5.
    if (ch < 3) it->position[ch] = v;
    else if (ch < 6) it->euler[ch - 3] = v;
    else it->scale[ch - 6] = v;
    it->mask |= 1u << static_cast<unsigned>(ch);
  }
  return result;
}

// Field curves count here, unlike in sampleTransforms, so a path that drives nothing but a
// component field is listed too.
std::vector<std::string> AnimationClip::paths() const {
  std::vector<std::string> result;
  for (const ClipCurve& c : curves)
    if (std::find(result.begin(), result.end(), c.path) == result.end()) result.push_back(c.path);
  return result;
}

}  // namespace ng
