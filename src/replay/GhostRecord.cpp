/*
 * Samples moving objects into keyed tracks while recording, and turns the sparse samples of a read
 * track into closely spaced entries for playback. On physics steps the handler walks the
 * class-wide list of live recordings, and each track adds its object's pose under the time since
 * that track started. On loading, a track first builds its ghost, then fills the gaps between
 * samples by interpolation and notes the x at which the ghost ends. Bone tracks skip the fill and
 * keep their samples as read.
 */
#include "replay/GhostRecord.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "replay/GhostLinks.h"

NG_COMPONENT(GhostRecordHandler) {}

// ---------------------------------------------------------------------------------------------------
// GhostMovements

void GhostMovements::set(float key, const GhostTransform& t) {
  // Recording and filling add keys in rising order, so this append is the usual path and the
  // search below serves only late or repeated keys.
  if (keys_.empty() || key > keys_.back()) {
    keys_.push_back(key);
    values_.push_back(t);
    return;
  }
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  size_t at = static_cast<size_t>(it - keys_.begin());
  if (it != keys_.end() && *it == key) {
    values_[at] = t;
    return;
  }
  // Keys and values are parallel arrays: both inserts use the same index, or every later key would
  // pair with the wrong pose.
  keys_.insert(it, key);
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(at), t);
}

const GhostTransform* GhostMovements::find(float key) const {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  // The match is exact float equality, so a key that was recomputed with different rounding is not
  // found.
  if (it == keys_.end() || *it != key) return nullptr;
  return &values_[static_cast<size_t>(it - keys_.begin())];
}

void GhostMovements::reserve(size_t n) {
  keys_.reserve(n);
  values_.reserve(n);
}

// ---------------------------------------------------------------------------------------------------
// GhostRecordStruct

GhostRecordStruct::GhostRecordStruct(const std::string& recordingName, Ghostable* target, float physicsNow)
    : name(recordingName), skipStep(5), skipped(0), startedTime(physicsNow), trackedObject(target) {
  // Copied now because a save may come after the object is destroyed. Without a target these stay
  // at their defaults and the track starts with no sample.
  if (target) {
    objectId = target->id;
    objectMaterials = target->materialsPath;
    objectSkinned = target->isSkinned;
    objectBone = target->isBone;
  }
  AddMovement(physicsNow);
}

void GhostRecordStruct::AddMovement(float time) {
  // Once the object is gone no sample is added, yet the counter below still restarts, so the
  // sampling rhythm goes on.
  if (Ghostable* g = trackedObject.get()) {
    ng::Transform& t = g->transform();
    ghostMovements->set(time - startedTime,
                        GhostTransform(t.position(), t.localScale(), t.rotation().eulerAngles(), g->shownNow()));
  }
  skipped = 0;
}

namespace {

// out[i - 1] = the spherical interpolation from q0 to q1 at i / c, as Euler degrees, for i = 1..c. The
// same blend as the engine's slerp, with the interval's angle worked out once rather than per entry.
void interpolateRotations(ng::Vec3 e0, ng::Vec3 e1, ng::Quat q0, ng::Quat q1, int c, std::vector<ng::Vec3>& out) {
  const float cf = static_cast<float>(c);
  // A side-view bike turns about z alone: there the sphere's path is the angle's own shorter way round,
  // which needs no conversion per entry.
  if (e0.x == 0 && e0.y == 0 && e1.x == 0 && e1.y == 0 && std::isfinite(e0.z) && std::isfinite(e1.z)) {
    // Brings the turn into -180 to 180. From 350 to 10 the difference is -340, which becomes 20,
    // so four entries read 355, 0, 5 and 10 instead of sweeping back through 180.
    float delta = std::fmod(e1.z - e0.z, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    // Close to a half turn both ways round are almost equally long, so those cases go to the
    // quaternion blend below.
    if (std::fabs(delta) < 179.0f) {
      for (int i = 1; i <= c; ++i) {
        float z = std::fmod(e0.z + delta * (static_cast<float>(i) / cf), 360.0f);
        if (z < 0) z += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which this folds back to
        // 0.
        if (z >= 360.0f) z -= 360.0f;
        out[static_cast<size_t>(i - 1)] = {0, 0, z};
      }
      return;
    }
  }
  if (q0 == q1) {
    const ng::Vec3 e = q0.normalized().eulerAngles();
    for (int i = 0; i < c; ++i) out[static_cast<size_t>(i)] = e;
    return;
  }
  float d = ng::dot(q0, q1);
  // A quaternion and its negation are the same rotation; flipping one when the dot product is
  // negative makes the blend take the shorter arc.
  if (d < 0.0f) {
    q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
    d = -d;
  }
  // For almost equal rotations the sine nears zero and rounding can push the dot product above 1,
  // where acos gives NaN, so plain linear weights are used.
  const bool nearlyEqual = d > 0.9995f;
  const float theta = nearlyEqual ? 0.0f : std::acos(d);
  const float sinTheta = nearlyEqual ? 1.0f : std::sin(theta);
  for (int i = 1; i <= c; ++i) {
    const float t = static_cast<float>(i) / cf;
    float wa, wb;
    if (nearlyEqual) {
      wa = 1.0f - t;
      wb = t;
    } else {
      wa = std::sin((1.0f - t) * theta) / sinTheta;
      wb = std::sin(t * theta) / sinTheta;
    }
    ng::Quat r{wa * q0.x + wb * q1.x, wa * q0.y + wb * q1.y, wa * q0.z + wb * q1.z, wa * q0.w + wb * q1.w};
    out[static_cast<size_t>(i - 1)] = r.normalized().eulerAngles();
  }
}

}  // namespace

std::shared_ptr<GhostMovements> GhostRecordStruct::fill(const GhostMovements& samples, int skip) {
  // Runs on a throwaway track, so no real track's load state changes.
  GhostRecordStruct scratch;
  scratch.skipStep = skip;
  return scratch.fillFrom(samples);
}

std::shared_ptr<GhostMovements> GhostRecordStruct::fillFrom(const GhostMovements& samples) {
  GhostRecordStruct& track = *this;
  auto out = std::make_shared<GhostMovements>();
  // Entries per interval: a skip step of 5 gives 40, so three samples become 1 + 40 * 2 = 81
  // entries.
  const int c = 8 * skipStep;
  const float cf = static_cast<float>(c);
  if (!samples.empty()) out->reserve(1 + static_cast<size_t>(c) * (samples.size() - 1));
  track.pfAngles.assign(static_cast<size_t>(c), ng::Vec3{});
  const auto& keys = samples.keys();
  const auto& values = samples.values();
  for (size_t n = 0; n < keys.size(); ++n) {
    const GhostTransform& s = values[n];
    // The first sample has no predecessor and is stored unchanged. The flag lives on the track, so
    // fillFrom expects one that has not been filled before.
    if (track.firstTimeFlag == 0) {
      out->set(keys[n], s);
      track.prevTime = keys[n];
      track.prevGhostTransform = s;
      track.firstTimeFlag = 1;
      continue;
    }
    // This refers to the stored previous sample, not a copy, so that field may be overwritten only
    // after the inner loop has finished.
    const GhostTransform& p = track.prevGhostTransform;
    track._dt = keys[n] - track.prevTime;
    track._dx = s.position.x - p.position.x;
    track._dy = s.position.y - p.position.y;
    track._dz = s.position.z - p.position.z;
    track.scaleX = s.scale.x - p.scale.x;
    track.scaleY = s.scale.y - p.scale.y;
    track.scaleZ = s.scale.z - p.scale.z;
    track.prevRotation = ng::Quat::euler(p.rotation);
    track.targetRoation = ng::Quat::euler(s.rotation);
    interpolateRotations(p.rotation, s.rotation, track.prevRotation, track.targetRoation, c, track.pfAngles);
    track.resultRotation = track.targetRoation;
    // Each quotient first, then times g, in single precision.
    const float qt = track._dt / cf, qx = track._dx / cf, qy = track._dy / cf, qz = track._dz / cf;
    const float qsx = track.scaleX / cf, qsy = track.scaleY / cf, qsz = track.scaleZ / cf;
    // Starts at 1 because the previous interval already stored its end point. With 40 entries, x
    // going from 10 to 14 moves 0.1 per entry, so entry 10 lies at 11.
    for (int g = 1; g <= c; ++g) {
      const float gf = static_cast<float>(g);
      GhostTransform e;
      e.position = {p.position.x + gf * qx, p.position.y + gf * qy, p.position.z + gf * qz};
      e.scale = {p.scale.x + gf * qsx, p.scale.y + gf * qsy, p.scale.z + gf * qsz};
      e.rotation = track.pfAngles[static_cast<size_t>(g - 1)];
      // The whole interval, end entry included, keeps the earlier sample's visibility; a change
      // shows from the first entry of the next interval.
      e.isEnabled = p.isEnabled;
      out->set(track.prevTime + gf * qt, e);
    }
    track.prevTime = keys[n];
    track.prevGhostTransform = s;
  }
  newGhostMovements = out;
  return out;
}

GhostRecordStruct::GhostRecordStruct(const std::string& trackName, int skip, const GhostMovements& samples,
                                     const std::string& id, const std::vector<std::string>& materials,
                                     bool isSkinned, bool /*isBone*/, const std::string& source)
    : name(trackName), skipStep(skip), skipped(0) {
  ng::SceneObject* ghost = Ghostable::InstantiateSavedMesh(id, materials, isSkinned, &buildError, source);
  // Without a ghost the track keeps an empty sample list and no object, and the end positions stay
  // untouched.
  if (!ghost) return;
  trackedObject = ghost->getComponent<Ghostable>();
  ghostMovements = fillFrom(samples);
  if (ghostMovements->empty()) return;
  // Where this ghost ends, for the standings; the last such track of a file decides.
  const float endX = ghostMovements->values().back().position.x;
  if (name == ghostlinks::playerFileName())
    plrDistCoveredAfterReplaying = endX;
  else if (name == ghostlinks::opponentFileName(1))
    opp1_DistCoveredAfterReplaying = endX;
  else if (name == ghostlinks::opponentFileName(2))
    opp2_DistCoveredAfterReplaying = endX;
  else if (name == ghostlinks::opponentFileName(3))
    opp3_DistCoveredAfterReplaying = endX;
}

// Takes its own copy of the samples. The first bone with a matching id becomes the tracked object;
// with no model or no match the samples are kept but the track has no object.
GhostRecordStruct::GhostRecordStruct(const std::string& trackName, int skip, const GhostMovements& samples,
                                     const std::string& id, Ghostable* skinnedModel)
    : name(trackName), skipStep(skip), skipped(0) {
  ghostMovements = std::make_shared<GhostMovements>(samples);
  if (!skinnedModel) return;
  for (auto& b : skinnedModel->bones)
    if (b && b->id == id) {
      trackedObject = b;
      break;
    }
}

void GhostRecordStruct::PerFrameTime(float previous, float target) {
  // Fills ten of the eleven slots, ending on the target: from 0 to 10 gives 1, 2, up to 10. The
  // last slot is left alone.
  for (int i = 0; i < 10; ++i) pfTime[static_cast<size_t>(i)] = previous + (target - previous) * (static_cast<float>(i + 1) / 10.0f);
}

void GhostRecordStruct::PerFramePosition(ng::Vec3 previous, ng::Vec3 target, int frames) {
  if (frames < 1) {
    pfPosition.assign(1, ng::Vec3{});
    return;
  }
  // One slot more than there are frames; the extra one at the end stays zero.
  pfPosition.assign(static_cast<size_t>(frames) + 1, ng::Vec3{});
  for (int i = 0; i < frames; ++i)
    pfPosition[static_cast<size_t>(i)] = ng::lerp(previous, target, static_cast<float>(i + 1) / static_cast<float>(frames));
}

// ---------------------------------------------------------------------------------------------------
// GhostRecordContainer and the sampler

GhostRecordContainer::GhostRecordContainer(std::string recordingName, int /*accuracy*/, float started)
    : name(std::move(recordingName)), startedTime(started) {}

// An index past the end is ignored. Every track in the recording gets the same physics time, so
// their samples describe one moment.
void GhostRecordHandler::RecordMovement(size_t index, float time) {
  if (index >= trackedObjects.size()) return;
  for (auto& track : trackedObjects[index]->recordCollection) track->AddMovement(time);
}

void GhostRecordHandler::onPhysicsStep() {
  const float now = ng::Time::fixedTime();
  for (size_t i = 0; i < trackedObjects.size(); ++i) {
    auto& tracks = trackedObjects[i]->recordCollection;
    if (tracks.empty()) continue;
    // The first track's counter paces the whole recording. With a skip step of 5, five steps raise
    // it from 0 to 5 and the sixth samples, after which AddMovement sets it back to 0.
    GhostRecordStruct& first = *tracks.front();
    if (first.skipped == first.skipStep)
      RecordMovement(i, now);
    else
      ++first.skipped;
  }
}
