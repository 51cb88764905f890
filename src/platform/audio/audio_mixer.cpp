/*
 * Stores volumes by group name, with 1 for names never set, and calls onChange after each accepted
 * setVolume() and each reset().
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace ng {

void AudioMixer::setVolume(const std::string& group, float volume) {
  // NaN must be caught here, because clamp() would let it through.
  if (std::isnan(volume)) {
    logf("AudioMixer::setVolume '{}': volume is not a number; kept {}", group, this->volume(group));
    return;
  }
  volumes_[group] = std::clamp(volume, 0.0f, 1.0f);
  if (onChange) onChange();
}

float AudioMixer::volume(const std::string& group) const {
  auto it = volumes_.find(group);
  return it == volumes_.end() ? 1.0f : it->second;
}

float AudioMixer::effectiveVolume(const std::string& group) const {
  float master = volume(kMaster);
  // Master is not scaled by itself: at master 0.5, a group at 0.4 gives 0.2, but master gives 0.5.
  if (group.empty() || group == kMaster) return master;
  return volume(group) * master;
}

std::vector<std::string> AudioMixer::groups() const {
  std::vector<std::string> names;
  for (const auto& [name, v] : volumes_) names.push_back(name);
  return names;
}

void AudioMixer::reset() {
  volumes_.clear();
  if (onChange) onChange();
}

}  // namespace ng
