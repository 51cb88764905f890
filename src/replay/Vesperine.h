#pragma once
// The front of the ghost engine: recording (start, stop, save), replays (load, start, pause, resume,
// stop) and the holders that ghosts live under. The engine object's first child is the ghost holder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "replay/Ghostable.h"

class Vesperine : public ng::Component {
 public:
  static inline ng::Handle<Vesperine> instance;
  static inline ng::Handle<ng::Transform> ghostParent;
  static inline std::vector<ng::Handle<ng::SceneObject>> oppReplayParentHolders;

  // Raised with the save name when a timed save has written its file.
  ng::Event<const std::string&> OnSaved;
  // Raised with the replay id when a replay is stopped.
  ng::Event<const std::string&> OnFinished;
  std::vector<ng::Handle<ng::SceneObject>> vesperineOpponents;
  ng::Handle<ng::SceneObject> oppRplyParent;
  ng::Handle<ng::SceneObject> plrRplyParent;

  void onWake() override;

  // ---- Recording.
  void startRecording(const std::vector<Ghostable*>& targets, const std::string& name);
  void startRecording(Ghostable* target, const std::string& name);
  void stopRecording(const std::string& name);
  void saveRecordingFromCache(const std::string& name, bool blocking, const std::string& saveName);
  static void isSaved(const std::string& name);

  // ---- Replays.
  // The new replay's id; "" when the file could not be read.
  std::string loadReplay(const std::string& name);
  void startReplaying(const std::string& id);
  void pauseReplaying(const std::string& id);
  void resumeReplaying(const std::string& id);
  void stopReplaying(const std::string& id);
  bool isReplaying(const std::string& id) const;
  void SetOpponentFalse(int n);
  static void isFinished(const std::string& id);

  // ---- File operations that nothing in the game calls.
  std::optional<std::vector<uint8_t>> shareReplay(const std::string& name);
  bool receiveReplay(const std::string& name, const std::vector<uint8_t>& bytes);
  void deleteSavedReplay(const std::string& name);
  bool isReplayExisting(const std::string& name);
};
