/*
 * Writes recordings to ".ghost" files and turns such files back into replay containers. Saving
 * goes from a GhostRecordContainer through objectOf and the ghostfile append calls to bytes on
 * disk, either in one call or spread over frames by a GhostSaveHelper. Loading goes the other way:
 * LoadToCache searches the folders from readRoots, decodes the file, and build ties bone records
 * to their model and converts the result for CachedReplays. Names from callers pass refuseName
 * before they become part of a path. The caches are class-wide and keep their entries until they
 * are replaced or resetClassState clears them.
 */
#include "replay/GhostDataHandler.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "replay/GhostLinks.h"
#include "replay/StreamFileReader.h"
#include "replay/Vesperine.h"

NG_COMPONENT(GhostSaveHelper) {}

// ---------------------------------------------------------------------------------------------------
// Folders

std::string ReplayFolder::folderUnder(const std::string& root) { return root + kSubFolder; }

// The name goes into the path unchanged, so callers check it with refuseName first. "Level_3_1"
// ends up as "/Level_3_1.ghost" behind the folder.
std::string ReplayFolder::fileUnder(const std::string& root, const std::string& name) {
  return folderUnder(root) + "/" + name + ".ghost";
}

// Parents are created before children. Each create call stands to the left of "&& ok", so it runs
// even after an earlier one failed, and the result is true only if all three succeeded.
bool ReplayFolder::createUnder(const std::string& root) {
  bool ok = ng::files::createDirectories(root + "/Zu_Replays");
  ok = ng::files::createDirectories(root + "/Zu_Replays/ReplaysContainer") && ok;
  return ng::files::createDirectories(root + "/Zu_Replays/ReplaysContainer/AllReplays") && ok;
}

std::string ReplayFolder::persistentFolder() { return folderUnder(ng::paths::persistentDataPath()); }
std::string ReplayFolder::shippedFolder() { return folderUnder(ng::paths::shippedFilesPath()); }

// Level 3 with k = 1 gives "Level_3_1".
std::string OpponentGhostFile(int level, int k) { return "Level_" + std::to_string(level) + "_" + std::to_string(k); }

namespace {

// Reads every authored file under "ReplaysContainer/" once; nothing is kept.
void preloadReplaysContainer() {
  const std::string dir = ng::paths::join(ng::paths::shippedFilesPath(), "ReplaysContainer");
  // A missing folder is no error: there is simply nothing to go through.
  if (!ng::files::isDirectory(dir)) return;
  for (const auto& n : ng::files::list(dir)) (void)ng::files::fileSize(ng::paths::join(dir, n));
}

// True means the caller has to stop. what is the calling operation, so the log tells which one
// turned the name down.
bool refuseName(const std::string& name, const char* what) {
  if (ghostnames::isSafe(name)) return false;
  ng::logf("{}: the replay name \"{}\" cannot name a file (it holds \"/\", \"\\\\\", \"..\" or NUL)", what, name);
  return true;
}

std::string persistentRoot() { return ng::paths::persistentDataPath(); }
std::string shippedRoot() { return ng::paths::shippedFilesPath(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Roots by platform

std::vector<std::string> GhostDataHandler::readRoots(const std::string& name) {
  using K = ng::Platform::Kind;
  // The order of the returned list is the order of the search: LoadToCache takes the first root
  // that holds the file.
  switch (ng::Platform::kind()) {
    case K::Editor:
      return {shippedRoot()};
    case K::Android:
      return {persistentRoot()};
    case K::IOS:
      // On iOS the name decides: the player's own file comes from the persistent folder, other
      // names from the shipped files.
      return {name == ghostlinks::playerFileName() ? persistentRoot() : shippedRoot()};
    case K::Desktop:
    default:
      // The timed save writes to the persistent folder here, so reads look there first.
      return {persistentRoot(), shippedRoot()};
  }
}

// In the editor, saves go to the shipped folder, which is also the one root readRoots gives there,
// so a recording made in the editor can be loaded again.
std::string GhostDataHandler::timedSaveRoot() { return ng::Platform::isEditor() ? shippedRoot() : persistentRoot(); }
// The shipped files are read-only outside the editor: the blocking save writes where the timed one does.
std::string GhostDataHandler::blockingSaveRoot() { return timedSaveRoot(); }
std::string GhostDataHandler::fileOperationsRoot() { return timedSaveRoot(); }

// ---------------------------------------------------------------------------------------------------
// Caches

void GhostDataHandler::Init() {
  if (ng::Platform::isEditor()) ReplayFolder::createUnder(shippedRoot());
  preloadReplaysContainer();
  // The persistent folders are made only when they are missing, so later starts skip this block.
  if (!ng::files::isDirectory(ReplayFolder::folderUnder(persistentRoot()))) {
    ReplayFolder::createUnder(persistentRoot());
    preloadReplaysContainer();
  }
}

bool GhostDataHandler::IsCached(const std::string& name) { return SaveCache.count(name) != 0; }

void GhostDataHandler::AddToCache(const std::string& name, const GhostRecordContainer& recording) {
  // The list of tracks is copied, but its elements are shared pointers, so the cached entry refers
  // to the same tracks as the recording passed in.
  auto copy = std::make_shared<GhostRecordContainer>(recording.name, 100, recording.startedTime);
  // Stores a length and not a clock time: started at 12 and cached at 47 gives 35.
  copy->finishedTime = ng::Time::time() - recording.startedTime;
  copy->recordCollection = recording.recordCollection;
  SaveCache[name] = std::move(copy);
}

// ---------------------------------------------------------------------------------------------------
// Writing

ghostfile::Object GhostDataHandler::objectOf(const GhostRecordStruct& track) {
  ghostfile::Object o;
  o.trackName = track.name;
  o.skipStep = track.skipStep;
  // The live object's values win. Once it is gone, the copies held in the track are used, so a
  // recording can still be saved after its objects are destroyed.
  if (Ghostable* g = track.trackedObject.get()) {
    o.id = g->id;
    o.isSkinned = g->isSkinned;
    o.isBone = g->isBone;
    o.materials = g->materialsPath;
  } else {
    o.id = track.objectId;
    o.isSkinned = track.objectSkinned;
    o.isBone = track.objectBone;
    o.materials = track.objectMaterials;
  }
  // keys and values are parallel lists: the sample at keys[i] is values[i].
  const auto& keys = track.ghostMovements->keys();
  const auto& values = track.ghostMovements->values();
  o.samples.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const GhostTransform& v = values[i];
    o.samples.push_back({keys[i], v.isEnabled, {v.position.x, v.position.y, v.position.z},
                         {v.scale.x, v.scale.y, v.scale.z}, {v.rotation.x, v.rotation.y, v.rotation.z}});
  }
  return o;
}

std::vector<uint8_t> GhostDataHandler::encode(const GhostRecordContainer& recording) {
  std::vector<uint8_t> out;
  // The header states how many objects follow, so the loop below has to append exactly one per
  // track.
  ghostfile::appendHeader(out, recording.name, recording.finishedTime,
                          static_cast<int32_t>(recording.recordCollection.size()));
  for (const auto& t : recording.recordCollection) ghostfile::appendObject(out, objectOf(*t));
  return out;
}

void GhostDataHandler::SaveGhostNonBlocking(const std::string& saveName,
                                            std::shared_ptr<GhostRecordContainer> recording) {
  // A missing recording is dropped without a log line, unlike a refused name.
  if (refuseName(saveName, "SaveGhostNonBlocking") || !recording) return;
  // The routine runs on an object created just for this save, so the caller does not need to stay
  // alive. The shared pointer handed over keeps the recording alive across the frames.
  ng::SceneObject* o = ng::SceneObject::create("GhostSaveHelper");
  auto* helper = o->addComponent<GhostSaveHelper>();
  helper->startRoutine("SaveGhostNonblocking", helper->SaveGhostNonblocking(saveName, std::move(recording)));
}

ng::Routine GhostSaveHelper::SaveGhostNonblocking(std::string saveName,
                                                  std::shared_ptr<GhostRecordContainer> recording) {
  const std::string root = GhostDataHandler::timedSaveRoot();
  const std::string path = ReplayFolder::fileUnder(root, saveName);
  std::vector<uint8_t> bytes;
  // The count is fixed here because it goes into the header before any track is appended. Tracks
  // added to the recording during the waits are left out of the file.
  const size_t n = recording->recordCollection.size();
  ghostfile::appendHeader(bytes, recording->name, recording->finishedTime, static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    // One track is encoded per frame: three tracks take three frames, and the file is written on a
    // fourth. Nothing reaches the disk before then, so stopping early leaves an earlier file as it
    // was.
    if (i > 0) co_await ng::wait::frame();
    // Read as it goes: the cached recording is not copied.
    if (i < recording->recordCollection.size())
      ghostfile::appendObject(bytes, GhostDataHandler::objectOf(*recording->recordCollection[i]));
  }
  if (n > 0) co_await ng::wait::frame();
  ReplayFolder::createUnder(root);
  if (!ng::files::writeBytes(path, bytes)) {
    ng::logf("SaveGhostNonblocking: cannot write {}", path);
    co_return;
  }
  // Reported only after a successful write; a failed one logs the path and ends above.
  Vesperine::isSaved(saveName);
}

// Encodes and writes within the call, so the result is known on return: false for a refused name
// or a failed write.
bool GhostDataHandler::SaveGhost(const std::string& saveName, const GhostRecordContainer& recording) {
  if (refuseName(saveName, "SaveGhost")) return false;
  const std::string root = blockingSaveRoot();
  ReplayFolder::createUnder(root);
  const std::string path = ReplayFolder::fileUnder(root, saveName);
  if (!ng::files::writeBytes(path, encode(recording))) {
    ng::logf("SaveGhost: cannot write {}", path);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Reading

std::shared_ptr<GhostReplayContainer> GhostDataHandler::build(const ghostfile::File& file, const std::string& source,
                                                              std::string* error) {
  // Records are read in file order, and the bone records of a skinned model have to follow it
  // directly. model, bonesWanted and bonesSeen describe the model whose bones are being read at
  // the moment.
  GhostRecordContainer rec(file.name, 100, 0);
  rec.finishedTime = file.finishedTime;
  Ghostable* model = nullptr;
  size_t modelOffset = 0, bonesWanted = 0, bonesSeen = 0;
  bool failed = false;
  // Puts the source and offset into the message when the caller wants one. It only marks the
  // failure, so the code after each call has to stop by itself.
  auto fail = [&](size_t offset, const std::string& what) {
    if (error) *error = ghostfile::describe(source, {offset, what});
    failed = true;
  };
  // Whether a model got enough bones is known only when the next non-bone object starts or the
  // file ends, so it is checked at both points. 18 records for a model with 20 bones fail.
  // Clearing model keeps later bone records from being tied to a finished model.
  auto closeModel = [&]() {
    if (model && bonesSeen < bonesWanted)
      fail(modelOffset, "fewer bone records (" + std::to_string(bonesSeen) + ") than the model \"" + model->id +
                            "\" has bones (" + std::to_string(bonesWanted) + ")");
    model = nullptr;
  };
  for (const ghostfile::Object& o : file.objects) {
    GhostMovements samples;
    samples.reserve(o.samples.size());
    for (const auto& s : o.samples)
      samples.set(s.key, GhostTransform({s.position[0], s.position[1], s.position[2]},
                                        {s.scale[0], s.scale[1], s.scale[2]},
                                        {s.rotation[0], s.rotation[1], s.rotation[2]}, s.isEnabled));
    std::shared_ptr<GhostRecordStruct> track;
    if (o.isBone) {
      track = std::make_shared<GhostRecordStruct>(o.trackName, o.skipStep, samples, o.id, model);
      // The record counts even when its id matches no bone, so the check in closeModel is about
      // the number of records, and an unmatched bone is merely logged.
      ++bonesSeen;
      if (!track->trackedObject)
        ng::logf("{}: bone id \"{}\" names no bone of its model; that bone stays where it is",
                 ghostfile::describe(source, {o.offset, "bone record"}), o.id);
    } else {
      // The previous model has to be judged before this object replaces it; a shortfall there ends
      // the loop before another object is built.
      closeModel();
      if (failed) break;
      track = std::make_shared<GhostRecordStruct>(o.trackName, o.skipStep, samples, o.id, o.materials, o.isSkinned,
                                                  false, ghostfile::describe(source, {o.offset, "object record"}));
      if (!track->buildError.empty()) {
        fail(o.offset, track->buildError);
        break;
      }
      // Only a skinned object takes bone records. If it has no tracked object, bonesWanted is 0
      // and the bone count cannot fail.
      if (o.isSkinned) {
        model = track->trackedObject.get();
        modelOffset = o.offset;
        bonesWanted = model ? model->bones.size() : 0;
        bonesSeen = 0;
      }
    }
    rec.recordCollection.push_back(std::move(track));
  }
  // The last model has no object after it to trigger the check.
  if (!failed) closeModel();
  std::shared_ptr<GhostReplayContainer> replay;
  if (!failed) {
    std::string why;
    replay = std::make_shared<GhostReplayContainer>(rec, &why);
    // The conversion reports trouble through why, and its container is then dropped, so callers
    // get either a complete replay or null.
    if (!why.empty()) {
      fail(0, why);
      replay.reset();
    }
  }
  // The load ghosts served only the conversion.
  for (auto& t : rec.recordCollection) {
    // Reached after failure as well as success, so the objects of a half-built recording go too.
    // Bones are skipped here because the rig is removed through the root bone of its skinned
    // object.
    Ghostable* g = t->trackedObject.get();
    if (!g || g->isBone) continue;
    if (auto* skin = g->getComponent<SkinnedMeshRenderer>())
      if (auto* root = skin->rootBone.get()) ng::destroy(&root->object());
    ng::destroy(&g->object());
  }
  return replay;
}

bool GhostDataHandler::LoadToCache(const std::string& name) {
  if (refuseName(name, "LoadToCache")) return false;
  std::string path;
  for (const auto& root : readRoots(name)) {
    std::string p = ReplayFolder::fileUnder(root, name);
    if (ng::files::exists(p)) {
      path = p;
      break;
    }
  }
  ng::logf("Exists {}", path.empty() ? "False" : "True");
  // A missing file is not a failure: an empty container is cached and the result is true, so a
  // caller that needs to know has to look at the container or use CheckIfExists.
  if (path.empty()) {
    CachedReplays[name] = std::make_shared<GhostReplayContainer>();
    ng::log("No such replay saved " + name);
    return true;
  }
  // From here on, a file that cannot be read, decoded or built returns false, and whatever
  // CachedReplays already held under the name stays in place.
  auto bytes = ng::files::readBytes(path);
  if (!bytes) {
    ng::log(ghostfile::describe(path, {0, "the file cannot be read"}));
    return false;
  }
  ghostfile::ReadResult r = ghostfile::decode(*bytes);
  if (!r.ok()) {
    ng::log(ghostfile::describe(path, r.fault));
    return false;
  }
  // r.file is used only after r.ok() has passed.
  std::string error;
  auto replay = build(*r.file, path, &error);
  if (!replay) {
    ng::log(error);
    return false;
  }
  CachedReplays[name] = std::move(replay);
  return true;
}

// Goes back to the file on each call, since LoadToCache does not consult the cache first. Null
// means a refused name or an unusable file; a missing file gives an empty container.
std::shared_ptr<GhostReplayContainer> GhostDataHandler::LoadGhost(const std::string& name) {
  if (!LoadToCache(name)) return nullptr;
  return CachedReplays[name];
}

// ---------------------------------------------------------------------------------------------------
// File operations

std::optional<std::vector<uint8_t>> GhostDataHandler::ShareReplay(const std::string& name) {
  // The bytes are returned as stored, without decoding, in the form that ReceiveReplay writes.
  if (refuseName(name, "ShareReplay")) return std::nullopt;
  std::string path = ReplayFolder::fileUnder(fileOperationsRoot(), name);
  if (!ng::files::exists(path)) {
    ng::log("No such file");
    return std::nullopt;
  }
  return ng::files::readBytes(path);
}

bool GhostDataHandler::ReceiveReplay(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (refuseName(name, "ReceiveReplay")) return false;
  const std::string root = fileOperationsRoot();
  ReplayFolder::createUnder(root);
  const std::string path = ReplayFolder::fileUnder(root, name);
  // Written from the start of the file without shortening it: a longer earlier file keeps its tail.
  FILE* f = std::fopen(path.c_str(), "r+b");
  // "r+b" opens only a file that already exists, so the first delivery under a name falls through
  // to "wb", which creates it.
  if (!f) f = std::fopen(path.c_str(), "wb");
  if (!f) {
    ng::logf("ReceiveReplay: cannot open {}", path);
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and the result of the close counts too, because
  // buffered bytes may reach the disk only at that point.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) ng::logf("ReceiveReplay: cannot write {}", path);
  return ok;
}

// Removes the file alone; entries under the same name in SaveCache and CachedReplays stay.
void GhostDataHandler::DeleteSavedReplay(const std::string& name) {
  if (refuseName(name, "DeleteSavedReplay")) return;
  std::string path = ReplayFolder::fileUnder(fileOperationsRoot(), name);
  if (ng::files::exists(path))
    ng::files::remove(path);
  else
    ng::log("No such replay: " + name + " - Deleting aborted");
}

bool GhostDataHandler::CheckIfExists(const std::string& name) {
  if (refuseName(name, "CheckIfExists")) return false;
  // Looks only where saves go. On the desktop a replay that exists just among the shipped files
  // gives false here, although LoadToCache would find it.
  return ng::files::exists(ReplayFolder::fileUnder(fileOperationsRoot(), name));
}

// Clears class-wide state that is spread over the recording, replay and streaming classes. A new
// static member in one of them needs its own line here, or its value carries over the reset.
void GhostDataHandler::resetClassState() {
  SaveCache.clear();
  CachedReplays.clear();
  GhostRecordHandler::trackedObjects.clear();
  GhostReplayHandler::recordedObjects.clear();
  GhostReplayHandler::deletePositions.clear();
  GhostObject::GhostObjects.clear();
  GhostRecordStruct::plrDistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp1_DistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp2_DistCoveredAfterReplaying = 0;
  GhostRecordStruct::opp3_DistCoveredAfterReplaying = 0;
  Vesperine::instance.reset();
  Vesperine::ghostParent.reset();
  Vesperine::oppReplayParentHolders.clear();
  StreamFileReader::instance.reset();
  StreamFileReader::isDone = false;
}

// ---------------------------------------------------------------------------------------------------
// The name-value form of a track

void GhostRecordStructSerializationSurrogate::GetObjectData(const GhostRecordStruct& track, Info& info) {
  // Each sample becomes a flat row of 11 values: key, enabled flag, then three each for position,
  // scale and rotation. SetObjectData reads by these positions, so both have to change together.
  nlohmann::json movements = nlohmann::json::array();
  const auto& keys = track.ghostMovements->keys();
  const auto& values = track.ghostMovements->values();
  for (size_t i = 0; i < keys.size(); ++i) {
    const GhostTransform& v = values[i];
    movements.push_back({keys[i], v.isEnabled, v.position.x, v.position.y, v.position.z, v.scale.x, v.scale.y,
                         v.scale.z, v.rotation.x, v.rotation.y, v.rotation.z});
  }
  // As in objectOf, the live object's values come before the copies held in the track.
  Ghostable* g = track.trackedObject.get();
  // Each entry's text is JSON on its own. dump() adds the quotes and escapes, so a name that holds
  // quotes survives the parse in SetObjectData.
  info.push_back({"name", nlohmann::json(track.name).dump()});
  info.push_back({"skipStep", std::to_string(track.skipStep)});
  info.push_back({"movements", movements.dump()});
  info.push_back({"id", nlohmann::json(g ? g->id : track.objectId).dump()});
  info.push_back({"isSkinned", (g ? g->isSkinned : track.objectSkinned) ? "true" : "false"});
  info.push_back({"materials", nlohmann::json(g ? g->materialsPath : track.objectMaterials).dump()});
}

GhostRecordStruct GhostRecordStructSerializationSurrogate::SetObjectData(const Info& info) {
  GhostRecordStruct t;
  // Entries may come in any order, as each is matched by name. One that is absent or of the wrong
  // type leaves that field at its default.
  for (const Entry& e : info) {
    try {
      auto j = nlohmann::json::parse(e.text);
      if (e.name == "name" && j.is_string()) t.name = j.get<std::string>();
      if (e.name == "skipStep" && j.is_number_integer()) t.skipStep = j.get<int>();
      if (e.name == "id" && j.is_string()) t.objectId = j.get<std::string>();
      if (e.name == "isSkinned" && j.is_boolean()) t.objectSkinned = j.get<bool>();
      if (e.name == "materials" && j.is_array())
        for (auto& m : j)
          if (m.is_string()) t.objectMaterials.push_back(m.get<std::string>());
      if (e.name == "movements" && j.is_array())
        for (auto& m : j) {
          // A row that does not have exactly 11 values is skipped, and within a full row a value
          // that is not a number reads as 0.
          if (!m.is_array() || m.size() != 11) continue;
          auto f = [&](size_t i) { return m[i].is_number() ? m[i].get<float>() : 0.0f; };
          t.ghostMovements->set(f(0), GhostTransform({f(2), f(3), f(4)}, {f(5), f(6), f(7)}, {f(8), f(9), f(10)},
                                                     m[1].is_boolean() && m[1].get<bool>()));
        }
    } catch (const nlohmann::json::exception&) {
      // One damaged entry leaves the others.
    }
  }
  return t;
}
