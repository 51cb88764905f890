#pragma once
// Ease curves shared by tweens, interface effects and authored fields. The numbering is the one that
// authored ease fields store, so the order of the enumerators must not change.
#include <string_view>

namespace ng {

enum class EaseType : int {
  easeInQuad, easeOutQuad, easeInOutQuad,
  easeInCubic, easeOutCubic, easeInOutCubic,
  easeInQuart, easeOutQuart, easeInOutQuart,
  easeInQuint, easeOutQuint, easeInOutQuint,
  easeInSine, easeOutSine, easeInOutSine,
  easeInExpo, easeOutExpo, easeInOutExpo,
  easeInCirc, easeOutCirc, easeInOutCirc,
  linear,
  spring,
  easeInBounce, easeOutBounce, easeInOutBounce,
  easeInBack, easeOutBack, easeInOutBack,
  easeInElastic, easeOutElastic, easeInOutElastic,
  punch,
};

inline constexpr int kEaseTypeCount = static_cast<int>(EaseType::punch) + 1;

namespace ease {

// A tween that names no ease uses this one.
inline constexpr EaseType kDefault = EaseType::easeOutExpo;

// The normalised curve: 0 at t = 0 and 1 at t = 1 (exactly), except punch, which is 0 at both ends
// and swings out in between. Back and elastic leave [0, 1] on the way. t outside [0, 1] is clamped.
float apply(EaseType type, float t);

// start + (end - start) * apply(type, t).
float evaluate(EaseType type, float start, float end, float t);

// The decaying swing used by punch tweens: 0 at t = 0 and at t = 1, peaks near 1 early on.
float punchCurve(float t);

// The authored name ("easeInOutBack", "linear", ...), compared without regard to case.
// Unknown names write one log line naming the caller's context and give linear.
EaseType byName(std::string_view name, std::string_view context = "ease::byName");
bool tryByName(std::string_view name, EaseType& out);
const char* name(EaseType type);

// An authored integer (0 .. 32). Out of range: one log line, linear.
EaseType fromIndex(int index, std::string_view context = "ease::fromIndex");

}  // namespace ease
}  // namespace ng
