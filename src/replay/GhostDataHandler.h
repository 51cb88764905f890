#pragma once
// Replay files on disk and the two caches: stopped recordings waiting to be written (`SaveCache`) and
// the last replay read under each name (`CachedReplays`).
//
// Folders by platform (root + "/Zu_Replays/ReplaysContainer/AllReplays/" + name + ".ghost"):
//
//   operation            editor            desktop                        Android      iOS
//   timed save           shipped files     persistent                     persistent   persistent
//   blocking save        shipped files     persistent                     persistent   persistent
//   read "playerFile"    shipped files     persistent, then shipped       persistent   persistent
//   read other names     shipped files     persistent, then shipped       persistent   shipped files
//   share/receive/...    shipped files     persistent                     persistent   persistent
//
// Outside the editor nothing is ever written under the shipped files.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "replay/GhostRecord.h"
#include "replay/GhostReplay.h"
#include "replay/codec/ghost_file.h"

namespace ReplayFolder {
inline constexpr const char* kSubFolder = "/Zu_Replays/ReplaysContainer/AllReplays";
// root + "/Zu_Replays/ReplaysContainer/AllReplays".
std::string folderUnder(const std::string& root);
std::string fileUnder(const std::string& root, const std::string& name);
// Creates "/Zu_Replays", "/Zu_Replays/ReplaysContainer" and ".../AllReplays" under root, outermost first.
bool createUnder(const std::string& root);
std::string persistentFolder();
std::string shippedFolder();
}  // namespace ReplayFolder

// The shipped opponent k (1..3) of level L: "Level_L_k".
std::string OpponentGhostFile(int level, int k);

class GhostDataHandler {
 public:
  static inline std::map<std::string, std::shared_ptr<GhostRecordContainer>> SaveCache;
  static inline std::map<std::string, std::shared_ptr<GhostReplayContainer>> CachedReplays;

  static void Init();
  static bool IsCached(const std::string& name);
  static void AddToCache(const std::string& name, const GhostRecordContainer& recording);
  static void SaveGhostNonBlocking(const std::string& saveName, std::shared_ptr<GhostRecordContainer> recording);
  static bool SaveGhost(const std::string& saveName, const GhostRecordContainer& recording);
  // Reads name.ghost into CachedReplays. False when the read failed (the earlier entry then stays, but
  // LoadGhost hands out nothing for this read).
  static bool LoadToCache(const std::string& name);
  // The fresh cache entry, or nullptr when the read failed.
  static std::shared_ptr<GhostReplayContainer> LoadGhost(const std::string& name);

  static std::optional<std::vector<uint8_t>> ShareReplay(const std::string& name);
  static bool ReceiveReplay(const std::string& name, const std::vector<uint8_t>& bytes);
  static void DeleteSavedReplay(const std::string& name);
  static bool CheckIfExists(const std::string& name);

  // ---- Building blocks.
  // The folder roots a read of name looks in, in order.
  static std::vector<std::string> readRoots(const std::string& name);
  static std::string timedSaveRoot();
  static std::string blockingSaveRoot();
  static std::string fileOperationsRoot();
  static ghostfile::Object objectOf(const GhostRecordStruct& track);
  static std::vector<uint8_t> encode(const GhostRecordContainer& recording);
  // Turns decoded bytes into a replay; false with `error` (offset and fault) when a track cannot be built.
  static std::shared_ptr<GhostReplayContainer> build(const ghostfile::File& file, const std::string& source,
                                                     std::string* error);
  // Empties the caches and the class-wide lists of the ghost engine (tests, between engines).
  static void resetClassState();
};

class GhostSaveHelper : public ng::Component {
 public:
  // Writes one object record per frame into memory, then the whole file at once, so a save cut short
  // by a scene change leaves the earlier file or none, never half of one.
  ng::Routine SaveGhostNonblocking(std::string saveName, std::shared_ptr<GhostRecordContainer> recording);
};

// Adapts a track to a name-value serializer ("name", "skipStep", "movements", "id", "isSkinned",
// "materials"); nothing in the game uses it.
struct GhostRecordStructSerializationSurrogate {
  struct Entry {
    std::string name;
    std::string text;
  };
  using Info = std::vector<Entry>;
  static void GetObjectData(const GhostRecordStruct& track, Info& info);
  static GhostRecordStruct SetObjectData(const Info& info);
};
