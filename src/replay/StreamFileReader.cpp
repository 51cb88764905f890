#include "replay/StreamFileReader.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "replay/GhostDataHandler.h"

NG_COMPONENT(StreamFileReader) {
  t.field("missingTextString", &StreamFileReader::missingTextString);
}

namespace {

void preload() {
  const std::string dir = ng::paths::join(ng::paths::shippedFilesPath(), "ReplaysContainer");
  if (!ng::files::isDirectory(dir)) return;
  for (const auto& n : ng::files::list(dir)) (void)ng::files::fileSize(ng::paths::join(dir, n));
}

// Frees the copy turn however the routine that holds it ends: returned, stopped, its host destroyed (a
// level left mid-copy) or stopped by a failing completion handler.
struct Turn {
  bool held = false;
  ~Turn() {
    if (held) StreamFileReader::isDone = false;
  }
};

}  // namespace

ng::Event<const std::string&>& StreamFileReader::OnCompletedFileStream() {
  static ng::Event<const std::string&> event = [] {
    ng::Event<const std::string&> e;
    e.add([](const std::string&) {});
    return e;
  }();
  return event;
}

std::string StreamFileReader::GetLocalizedValue(const std::string& key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString : it->second;
}

void StreamFileReader::onWake() {
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  if (transform().parent()) transform().setParent(nullptr);
  ng::keepAcrossLoads(&object());
}

void StreamFileReader::onFirstFrame() {
  // The shipped files are written only by the editor; everywhere else they are the installed assets.
  if (ng::Platform::isEditor()) ReplayFolder::createUnder(ng::paths::shippedFilesPath());
  preload();
  ReplayFolder::createUnder(ng::paths::persistentDataPath());
  preload();
  ng::log("start........................");
}

void StreamFileReader::onSceneLoaded() {
  if (instance.get() == this) DeleteAllFiles();
}

void StreamFileReader::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void StreamFileReader::ConvertInToBytes(const std::string& name) { startRoutine(ReadInfo(name)); }

void StreamFileReader::DeleteAllFiles() {
  const std::string dir = ReplayFolder::persistentFolder();
  if (!ng::files::isDirectory(dir)) return;
  for (const auto& n : ng::files::list(dir)) {
    std::string p = ng::paths::join(dir, n);
    if (!ng::files::isDirectory(p)) ng::files::remove(p);
  }
}

ng::Routine StreamFileReader::ReadInfo(std::string name) {
  Turn turn;
  while (isDone) co_await ng::wait::frame();
  isDone = true;
  turn.held = true;

  const std::string persistent = ng::paths::persistentDataPath();
  if (!ng::files::isDirectory(ReplayFolder::folderUnder(persistent))) ReplayFolder::createUnder(persistent);
  preload();

  const std::string fileName = name + ".ghost";
  const bool isAddress = fileName.find("://") != std::string::npos;
  // A plain name is joined into paths and must stay a name; an address is fetched as it stands and lands
  // under its last part.
  std::string landing = isAddress ? fileName.substr(fileName.rfind('/') + 1) : fileName;
  if (!ghostnames::isSafe(isAddress ? landing : name) || landing == ".ghost") {
    ng::logf("ReadInfo: the replay name \"{}\" cannot name a file (it holds \"/\", \"\\\\\", \"..\" or NUL)", name);
    OnCompletedFileStream().raise(name);
    co_return;
  }
  const std::string source = isAddress ? fileName : ng::paths::join(ReplayFolder::shippedFolder(), fileName);
  StreamFileReader* self = instance.get();
  std::shared_ptr<ng::ShippedFileRequest> www = ng::ShippedFileRequest::get(source);
  if (self) self->www = www;
  // Looked at once per frame; no awaiter holding the request is made, so nothing but this frame owns it.
  while (!www->done()) co_await ng::wait::frame();

  const std::string destination = ng::paths::join(ReplayFolder::persistentFolder(), landing);
  if (www->error().empty()) {
    if (StreamFileReader* s = instance.get()) s->result = www->text();
    if (ng::files::writeBytes(destination, www->bytes())) {
      if (FILE* f = std::fopen(destination.c_str(), "rb")) std::fclose(f);
    } else {
      ng::logf("ReadInfo: cannot write {}", destination);
    }
  } else {
    // No file from a failed fetch: the load that follows finds none and says so.
    ng::log(www->error());
  }
  OnCompletedFileStream().raise(name);
}
