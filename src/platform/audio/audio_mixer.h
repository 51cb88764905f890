#pragma once
// Mixer groups by name, each with its own volume. "Master" scales every group; a group that was never
// set plays at volume 1, and a source with an empty group name goes straight to the master.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ng {

class AudioMixer {
 public:
  static constexpr const char* kMaster = "Master";

  // Clamped to [0, 1]; a NaN is refused with a log line naming the group.
  void setVolume(const std::string& group, float volume);
  float volume(const std::string& group) const;
  // What a source in this group is multiplied by: the group's volume times the master's.
  float effectiveVolume(const std::string& group) const;
  std::vector<std::string> groups() const;
  // Forgets every group (all back to volume 1).
  void reset();

  // Called after any volume change, so the device can push new gains to its voices.
  std::function<void()> onChange;

 private:
  std::map<std::string, float, std::less<>> volumes_;
};

}  // namespace ng
