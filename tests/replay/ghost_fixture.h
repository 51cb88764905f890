#pragma once
// A headless engine with the ghost engine in its scene, its own persistent folder and, for tests that
// need shipped ghosts, a shipped-files folder of its own that still sees the real ghost meshes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "replay/GhostDataHandler.h"
#include "replay/GhostLinks.h"
#include "replay/Vesperine.h"
#include "replay/codec/ghost_file.h"
#include "support/engine_fixture.h"

namespace ngtest {

// Stands in for the race ghost controller, the opponent set-up and the standings.
class FakeVehicle : public OpponentVehicleLink {
 public:
  bool active = false;
  ng::Transform* target = nullptr;
  int materials = 0;
  float particeEffValue = -1, boostEffValue = -1;
  void activate() override { active = true; }
  void SetTarget(ng::Transform* g) override { target = g; }
  void AddToList(std::shared_ptr<ng::Material>) override { ++materials; }
  void setEffects(float p, float b) override {
    particeEffValue = p;
    boostEffValue = b;
  }
};

class FakeRaceLinks : public ng::Component,
                      public RecordingManagerLink,
                      public ReplayManagerLink,
                      public TrackTargetLink {
 public:
  std::string level = "3";
  bool opponentRecording = false;
  int finishedNotices = 0;
  FakeVehicle vehicles[3];
  ng::Transform* icons[3] = {};
  std::vector<int> standings;
  std::string playerFileName() const override { return "playerFile"; }
  std::string opponentFileName(int k) const override { return "Level_" + level + "_" + std::to_string(k); }
  bool recordsOpponent() const override { return opponentRecording; }
  void PlrReplayFinished() override { ++finishedNotices; }
  OpponentVehicleLink* opponentVehicle(int k) override { return k >= 1 && k <= 3 ? &vehicles[k - 1] : nullptr; }
  void setOpponentIconTarget(int k, ng::Transform* g) override {
    if (k >= 1 && k <= 3) icons[k - 1] = g;
  }
  void SetOpponent(ng::Transform*, int, int k) override { standings.push_back(k); }
};

class GhostTest : public EngineTest {
 protected:
  void SetUp() override {
    GhostDataHandler::resetClassState();
    ghostlinks::recordingManager.reset();
    ghostlinks::replayManager.reset();
    ghostlinks::trackTarget.reset();
    EngineTest::SetUp();
    roots = build(R"({"objects": [{"name": "GhostEngine",
        "components": [{"type": "Vesperine"}, {"type": "GhostRecordHandler"}, {"type": "GhostReplayHandler"}],
        "children": [{"name": "Ghosts"}]}]})");
    v = Vesperine::instance.get();
    step();
  }
  void TearDown() override {
    EngineTest::TearDown();
    GhostDataHandler::resetClassState();
    ghostlinks::recordingManager.reset();
    ghostlinks::replayManager.reset();
    ghostlinks::trackTarget.reset();
    ng::paths::setShippedFilesPath("");
  }

  // The race side stands in from now on.
  FakeRaceLinks* addRaceLinks() {
    auto* f = engine().createObject("RaceLinks")->addComponent<FakeRaceLinks>();
    ghostlinks::recordingManager = f;
    ghostlinks::replayManager = f;
    ghostlinks::trackTarget = f;
    return f;
  }

  // Shipped files of this test only: its replay folder is empty, the ghost meshes are the real ones.
  std::string useOwnShippedFiles() {
    std::string real = ng::paths::shippedFilesPath();
    std::filesystem::create_directory(shipped_.path() + "/VesperinePro");
    for (const auto& n : ng::files::list(real + "/VesperinePro"))
      std::filesystem::create_symlink(real + "/VesperinePro/" + n, shipped_.path() + "/VesperinePro/" + n);
    // Everything else (scenes, templates, materials) is seen as it is.
    for (const auto& n : ng::files::list(real))
      if (n != "VesperinePro" && n != "Zu_Replays")
        std::filesystem::create_symlink(real + "/" + n, shipped_.path() + "/" + n);
    ng::paths::setShippedFilesPath(shipped_.path());
    return shipped_.path();
  }

  std::string persistentFile(const std::string& name) const {
    return ReplayFolder::fileUnder(ng::paths::persistentDataPath(), name);
  }
  std::string shippedFile(const std::string& name) const {
    return ReplayFolder::fileUnder(ng::paths::shippedFilesPath(), name);
  }
  static void writeGhost(const std::string& path, const ghostfile::File& f) {
    ng::files::createDirectories(std::filesystem::path(path).parent_path().string());
    ASSERT_TRUE(ng::files::writeBytes(path, ghostfile::encode(f)));
  }

  // A recording of plain bike parts: the effects carrier first, the frame last.
  static ghostfile::File bikeFile(const std::string& name, int samples = 3, float dx = 1.0f) {
    ghostfile::File f;
    f.name = name;
    f.finishedTime = 0.12f * static_cast<float>(samples);
    for (const char* id : {"EffectsChannel", "BikeWheel", "BikeFrame"}) {
      ghostfile::Object o;
      o.trackName = name;
      o.id = id;
      o.materials = {"VesperinePro/GhostPaint.json"};
      for (int i = 0; i < samples; ++i) {
        ghostfile::Sample s;
        s.key = 0.12f * static_cast<float>(i);
        s.position = {dx * static_cast<float>(i), 1, 0};
        o.samples.push_back(s);
      }
      f.objects.push_back(o);
    }
    return f;
  }

  TempDir shipped_;
  std::vector<ng::SceneObject*> roots;
  Vesperine* v = nullptr;
};

}  // namespace ngtest
