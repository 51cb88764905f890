#pragma once
// The tween service: eased motion of scene objects driven by option tables.
//
//   Tween::moveTo(obj, Options{{"position", Vec3{0, 2, 0}}, {"time", 1.0f}, {"easetype", "easeInBack"},
//                              {"delay", 0.5f}, {"looptype", "pingPong"}, {"islocal", true},
//                              {"oncomplete", "Landed"}, {"oncompletetarget", other}, {"oncompleteparams", 3}});
//
// Kinds and their own options
//   moveTo/From       "position" (or "x", "y", "z": missing axes keep the current value), "islocal";
//                     moveTo with "path" (points) follows a smooth curve through them: "movetopath"
//                     (default true: travel from where the object stands to the first point; false: jump
//                     there), "orienttopath" (face along the path, "lookahead" share ahead, default 0.1)
//   moveBy            "amount" (or x/y/z) along the object's own axes; moveAdd: along world axes
//                     ("islocal" true: parent axes)
//   scaleTo/From      "scale" (or x/y/z); scaleBy multiplies by "amount"; scaleAdd adds "amount"
//   rotateTo/From     "rotation" Euler degrees (or x/y/z), the shorter way round each axis; "islocal"
//   rotateBy          "amount" in whole turns about the object's own axes; rotateAdd: degrees about world
//                     axes ("islocal" true: own axes)
//   lookTo            "looktarget" (a point or an object)
//   valueTo           "from", "to" (float, Vec3 or Color); "onupdate" receives every frame's value
//   shake*/punch*     "amount" (or x/y/z); shakes decay to nothing, punches swing out and back; both end
//                     exactly where they started. shakePosition and punchPosition honour "islocal".
//   colorTo/fadeTo    "color" (or r/g/b/a) / "alpha" (or "amount"), on every colour target of the object
//                     and, unless "includechildren" is false, of its children (see TweenColorTarget)
// Common options
//   "time" seconds (default 1) or "speed" (units, degrees or value per second), "delay", "easetype"
//   (a name or an authored number; default easeOutExpo), "looptype" none | loop | pingPong (or 0, 1, 2),
//   "ignoretimescale", "looktarget" and "orienttopath" on moves, "name" (for stopByName),
//   "onstart", "onupdate", "oncomplete": an operation name called through sendMessage on
//   "<callback>target" (default the tweened object) with "<callback>params", or a C++ callback.
//
// Rules game code relies on
// - Tweens run in scaled time unless "ignoretimescale" is set; time scale 1e-6 all but freezes them.
// - A tween begins counting on the frame after it is requested (like a one-frame wait). Its start values
//   are read when its delay ends, which is also when "onstart" runs.
// - Replacement: when a tween starts (after its delay) it ends any running tween of the same channel that
//   sets absolute values on that object: moveTo/moveFrom (paths too), rotateTo/rotateFrom/lookTo,
//   scaleTo/scaleFrom, colorTo/fadeTo, shakes and punches of the same kind, and value tweens with the same
//   "onupdate" operation name. The ended tween stops where it is, without "oncomplete". Relative kinds
//   (By, Add) and value tweens with C++ callbacks combine instead.
// - The last frame of a leg writes the end value exactly. A looping or ping-pong tween never ends by
//   itself and calls "oncomplete" at the end of every leg.
// - A tween ends with its object; it pauses while its object is inactive. stop() leaves the object where it is.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/ease.h"
#include "platform/tween/options.h"

namespace ng {

enum class LoopType { none, loop, pingPong };

enum class TweenKind {
  moveTo, moveBy, moveFrom, moveAdd,
  scaleTo, scaleBy, scaleFrom, scaleAdd,
  rotateTo, rotateBy, rotateFrom, rotateAdd,
  lookTo, valueTo,
  shakePosition, shakeRotation, shakeScale,
  punchPosition, punchRotation, punchScale,
  colorTo, fadeTo,
};

const char* tweenKindName(TweenKind kind);

// A component that shows a colour (a renderer's material, an interface graphic) implements this so colour
// and fade tweens reach it without a lookup by name. Components that do not, but register a Color field
// named "color", are tweened through the registry.
class TweenColorTarget {
 public:
  virtual ~TweenColorTarget() = default;
  virtual Color tweenColor() const = 0;
  virtual void setTweenColor(const Color& c) = 0;
};

using TweenId = std::uint64_t;

class Tween {
 public:
  // Each returns the new tween's id, or 0 (with one log line) when the request cannot run.
  static TweenId moveTo(SceneObject* obj, const Options& o);
  static TweenId moveBy(SceneObject* obj, const Options& o);
  static TweenId moveFrom(SceneObject* obj, const Options& o);
  static TweenId moveAdd(SceneObject* obj, const Options& o);
  static TweenId scaleTo(SceneObject* obj, const Options& o);
  static TweenId scaleBy(SceneObject* obj, const Options& o);
  static TweenId scaleFrom(SceneObject* obj, const Options& o);
  static TweenId scaleAdd(SceneObject* obj, const Options& o);
  static TweenId rotateTo(SceneObject* obj, const Options& o);
  static TweenId rotateBy(SceneObject* obj, const Options& o);
  static TweenId rotateFrom(SceneObject* obj, const Options& o);
  static TweenId rotateAdd(SceneObject* obj, const Options& o);
  static TweenId lookTo(SceneObject* obj, const Options& o);
  static TweenId valueTo(SceneObject* obj, const Options& o);
  static TweenId shakePosition(SceneObject* obj, const Options& o);
  static TweenId shakeRotation(SceneObject* obj, const Options& o);
  static TweenId shakeScale(SceneObject* obj, const Options& o);
  static TweenId punchPosition(SceneObject* obj, const Options& o);
  static TweenId punchRotation(SceneObject* obj, const Options& o);
  static TweenId punchScale(SceneObject* obj, const Options& o);
  static TweenId colorTo(SceneObject* obj, const Options& o);
  static TweenId fadeTo(SceneObject* obj, const Options& o);
  static TweenId start(TweenKind kind, SceneObject* obj, const Options& o);

  // Short forms: a target and a time, every other option at its default.
  static TweenId moveTo(SceneObject* obj, Vec3 position, float time);
  static TweenId scaleTo(SceneObject* obj, Vec3 scale, float time);
  static TweenId rotateTo(SceneObject* obj, Vec3 euler, float time);
  static TweenId shakePosition(SceneObject* obj, Vec3 amount, float time);

  static void stop(SceneObject* obj);
  static void stop(SceneObject* obj, TweenKind kind);
  static void stopByName(SceneObject* obj, std::string_view name);
  static void stop(TweenId id);
  static void stopAll();
  // Running or waiting tweens of the object.
  static int count(SceneObject* obj);
  static int count(SceneObject* obj, TweenKind kind);
  static bool isRunning(TweenId id);
};

struct TweenData;

// Runs every tween in the frame's animation step. Made by the standard system list ("tween"); when it
// is missing the first request adds it.
class TweenSystem final : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;

  void animate() override;
  void onSceneUnloading() override;
  int order() const override { return -10; }

  // The current engine's system, added on first use; nullptr when it cannot be added right now.
  static TweenSystem* get();

  TweenId add(std::unique_ptr<TweenData> t);
  // Advances every tween by these frame times (animate() passes the engine's).
  void advance(float dt, float unscaledDt, std::uint64_t frame);
  void stopWhere(const std::function<bool(const TweenData&)>& pred);
  int countWhere(const std::function<bool(const TweenData&)>& pred) const;
  size_t size() const { return tweens_.size() + pending_.size(); }

 private:
  void endConflicts(const TweenData& starting);
  std::vector<std::unique_ptr<TweenData>> tweens_;
  std::vector<std::unique_ptr<TweenData>> pending_;
  bool advancing_ = false;
  // A tween ended, or game code ran that may have ended one or destroyed an object: the list needs a sweep.
  bool sweep_ = false;
  TweenId nextId_ = 1;
};

}  // namespace ng
