#pragma once
// Animation clips: keyframed curves on the transforms of an object and its children, and on named
// fields of their components. A clip is plain data: loading and sampling need no scene objects.
//
// File format (JSON, assets/anim/NAME.json):
//   {
//     "name": "LEFT",                 // default: the file name without folder and extension
//     "length": 1.0,                  // default: the time of the last key of any curve
//     "frameRate": 30,                // informative
//     "wrapMode": "clampForever",     // once | loop | pingPong | clampForever (default once)
//     "curves": [
//       { "path": "Spine/Chest",      // child by path from the animated object; "" is the object
//         "property": "localRotation.z",
//         "keys": [[0, 0], [0.5, 12], [1, 30]] },          // [time, value] gets smooth tangents
//       { "property": "localPosition.y", "interpolation": "linear",   // smooth | linear | constant
//         "keys": [[0, 0, 0, 0], {"time": 1, "value": 2, "in": 0, "out": 0}] },
//       { "path": "Body", "component": "MeshRenderer", "property": "color.a", "keys": [[0, 1], [1, 0]] }
//     ],
//     "events": [ { "time": 0.4, "function": "Footstep", "param": 1 } ]
//   }
// Transform properties: localPosition.x/y/z, localRotation.x/y/z (Euler degrees; localEulerAngles is
// the same), localScale.x/y/z. Any other property names a registered field of "component": the field
// itself for a number, or field.x/y/z/w or field.r/g/b/a for a part of a vector or colour.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/curve.h"

namespace ng {

// How a clip's time runs past its end. once: plays to the end and stops; clampForever: holds the last
// pose and keeps playing. defaultMode defers to the clip's own mode.
enum class WrapMode { defaultMode, once, loop, pingPong, clampForever };

const char* wrapModeName(WrapMode mode);
bool wrapModeByName(const std::string& text, WrapMode& out);

// The time within [0, length] at which a clip with this wrap mode is sampled after running time seconds.
float wrapClipTime(WrapMode mode, float time, float length);

enum class ClipChannel {
  positionX, positionY, positionZ,
  rotationX, rotationY, rotationZ,
  scaleX, scaleY, scaleZ,
  field,
};

struct ClipCurve {
  std::string path;
  ClipChannel channel = ClipChannel::field;
  // For field curves: the component type and the field ("color"); part is the index of x/y/z/w or
  // r/g/b/a, -1 for a plain number.
  std::string component;
  std::string field;
  int part = -1;
  AnimCurve curve;
};

struct ClipEvent {
  float time = 0.0f;
  std::string function;
  // Passed as the message argument: none, a number or a text.
  enum class Kind { none, number, text } kind = Kind::none;
  float number = 0.0f;
  std::string text;
};

// The transform channels that a clip drives on one target (one path), for sampling without objects.
struct TransformSample {
  std::string path;
  // Bits 0..8 in ClipChannel order: which of the nine values the clip animates.
  unsigned mask = 0;
  float position[3] = {0, 0, 0};
  float euler[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  bool has(ClipChannel c) const { return (mask >> static_cast<unsigned>(c)) & 1u; }
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;
  float frameRate = 30.0f;
  WrapMode wrapMode = WrapMode::once;
  std::vector<ClipCurve> curves;
  // In time order.
  std::vector<ClipEvent> events;

  // Parses the file format above. On failure returns nullptr and says why in error (the caller logs).
  static std::shared_ptr<AnimationClip> parse(const std::string& jsonText, const std::string& sourceName,
                                              std::string& error);
  static std::shared_ptr<AnimationClip> loadFile(const std::string& filePath, std::string& error);

  // Every curve at clip time t (already wrapped), in curve order.
  void sample(float t, std::vector<float>& out) const;
  // The transform channels grouped by path, in order of first appearance.
  std::vector<TransformSample> sampleTransforms(float t) const;
  // The distinct paths the clip's curves name, in order of first appearance.
  std::vector<std::string> paths() const;
};

}  // namespace ng
