// Where replays are written and read on each platform, and what the shipped-ghost copier does on a phone.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ghost_fixture.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/io/shipped_request.h"
#include "replay/StreamFileReader.h"

using K = ng::Platform::Kind;

namespace {
// A component that only hosts routines, as the race ghost controller hosts the copies it asks for.
class RoutineHost : public ng::Component {};
NG_COMPONENT(RoutineHost) {}
}  // namespace

class FoldersTest : public ngtest::GhostTest {};

TEST_F(FoldersTest, EachPlatformWritesAndReadsWhereItShould) {
  const std::string persistent = ng::paths::persistentDataPath();
  const std::string shipped = ng::paths::shippedFilesPath();
  struct Case {
    K kind;
    std::string save;
    std::vector<std::string> player, opponent;
  };
  const Case cases[] = {
      {K::Desktop, persistent, {persistent, shipped}, {persistent, shipped}},
      {K::Editor, shipped, {shipped}, {shipped}},
      {K::Android, persistent, {persistent}, {persistent}},
      {K::IOS, persistent, {persistent}, {shipped}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ng::Platform::kindName(c.kind));
    ng::Platform::ScopedKind pin(c.kind);
    EXPECT_EQ(GhostDataHandler::timedSaveRoot(), c.save);
    EXPECT_EQ(GhostDataHandler::readRoots("playerFile"), c.player);
    EXPECT_EQ(GhostDataHandler::readRoots("Level_3_2"), c.opponent);
  }
}

TEST_F(FoldersTest, OnDesktopASavedRecordingLoadsAgainAndShippedGhostsStillRead) {
  ng::Platform::ScopedKind pin(K::Desktop);
  const std::string shipped = useOwnShippedFiles();
  // The engine woke with the persistent folders made and nothing made under the shipped files.
  EXPECT_TRUE(ng::files::isDirectory(ReplayFolder::persistentFolder()));
  EXPECT_FALSE(ng::files::exists(shipped + "/Zu_Replays"));

  auto* part = engine().createObject("Part")->addComponent<Ghostable>();
  part->id = "BikeFrame";
  v->startRecording({part}, "playerFile");
  stepSeconds(0.5f);
  v->stopRecording("playerFile");
  v->saveRecordingFromCache("playerFile", false, "playerFile");
  step(2);
  std::string id = v->loadReplay("playerFile");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(GhostReplayHandler::recordedObjects.back()->name, "playerFile");
  EXPECT_EQ(GhostReplayHandler::recordedObjects.back()->replayCollection.size(), 1u);

  writeGhost(shippedFile("Level_3_2"), bikeFile("Level_3_2"));
  ng::files::removeAll(shipped + "/Zu_Replays");
  writeGhost(shippedFile("Level_3_2"), bikeFile("Level_3_2"));
  EXPECT_EQ(GhostReplayHandler::recordedObjects.size(), 1u);
  ASSERT_FALSE(v->loadReplay("Level_3_2").empty());
  EXPECT_EQ(GhostReplayHandler::recordedObjects.back()->replayCollection.size(), 3u);
  // The folder set-up in the editor makes the shipped folders too.
  ng::Platform::ScopedKind editor(K::Editor);
  ng::files::removeAll(shipped + "/Zu_Replays");
  GhostDataHandler::Init();
  EXPECT_TRUE(ng::files::isDirectory(ReplayFolder::shippedFolder()));
}

TEST_F(FoldersTest, FileOperationsKeepToTheReplayFolder) {
  ng::LogCapture log;
  EXPECT_FALSE(v->shareReplay("absent"));
  EXPECT_TRUE(log.contains("No such file"));
  v->deleteSavedReplay("absent");
  EXPECT_TRUE(log.contains("No such replay: absent - Deleting aborted"));
  // Receiving writes from the start and does not shorten a longer file: the tail stays and is ignored.
  auto longer = ghostfile::encode(bikeFile("Shared", 4));
  auto shorter = ghostfile::encode(bikeFile("Shared", 2));
  ASSERT_TRUE(v->receiveReplay("Shared", longer));
  ASSERT_TRUE(v->receiveReplay("Shared", shorter));
  EXPECT_TRUE(v->isReplayExisting("Shared"));
  auto bytes = v->shareReplay("Shared");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), longer.size());
  std::string id = v->loadReplay("Shared");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(GhostReplayHandler::recordedObjects.back()->replayCollection[0].timeSteps().size(), 41u);
  v->deleteSavedReplay("Shared");
  EXPECT_FALSE(v->isReplayExisting("Shared"));
  EXPECT_FALSE(v->receiveReplay("a/b", shorter));
  EXPECT_TRUE(log.contains("cannot name a file"));
}

class CopierTest : public ngtest::GhostTest {
 protected:
  void SetUp() override {
    GhostTest::SetUp();
    pin_ = std::make_unique<ng::Platform::ScopedKind>(K::Android);
    useOwnShippedFiles();
    for (int k = 1; k <= 3; ++k) writeGhost(shippedFile(OpponentGhostFile(1, k)), bikeFile(OpponentGhostFile(1, k), 2 + k));
    copier = engine().createObject("StreamFileReader")->addComponent<StreamFileReader>();
    host = engine().createObject("RecordingManager")->addComponent<RoutineHost>();
    step();
    listener = StreamFileReader::OnCompletedFileStream().add([this](const std::string& name) {
      announced.push_back({name, ng::Time::frameCount(), ng::io::pendingRequests(), ng::files::exists(persistentFile(name))});
      if (name == throwOn) throw std::runtime_error("the handler failed");
    });
  }
  void TearDown() override {
    StreamFileReader::OnCompletedFileStream().remove(listener);
    pin_.reset();
    GhostTest::TearDown();
  }
  void copy(const std::string& name) { host->startRoutine(StreamFileReader::ReadInfo(name)); }

  struct Announcement {
    std::string name;
    uint64_t frame;
    size_t pendingFetches;
    bool fileThere;
  };
  std::vector<Announcement> announced;
  std::string throwOn;
  StreamFileReader* copier = nullptr;
  RoutineHost* host = nullptr;
  ng::Event<const std::string&>::Id listener = 0;
  std::unique_ptr<ng::Platform::ScopedKind> pin_;
};

TEST_F(CopierTest, CopiesAskedTogetherRunOneAtATime) {
  for (int k = 1; k <= 3; ++k) copy(OpponentGhostFile(1, k));
  EXPECT_EQ(ng::io::pendingRequests(), 1u);
  step(10);
  ASSERT_EQ(announced.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(announced[k].name, OpponentGhostFile(1, k + 1));
    // Announced with its file in place and before the next copy fetched anything.
    EXPECT_TRUE(announced[k].fileThere);
    EXPECT_EQ(announced[k].pendingFetches, 0u);
    if (k > 0) EXPECT_GT(announced[k].frame, announced[k - 1].frame);
  }
  EXPECT_EQ(ng::files::readBytes(persistentFile("Level_1_2")), ng::files::readBytes(shippedFile("Level_1_2")));
  EXPECT_FALSE(StreamFileReader::isDone);
  // On Android the opponent files are read from the persistent folder, where the copies are.
  ASSERT_FALSE(v->loadReplay("Level_1_2").empty());
  EXPECT_EQ(GhostReplayHandler::recordedObjects.back()->replayCollection[0].timeSteps().size(), 1u + 40u * 3u);
}

TEST_F(CopierTest, FailuresLeaveTheNextCopyFree) {
  // A fetch that fails writes nothing; the load then gives the empty replay and its warning.
  copy("Level_9_9");
  step(3);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_FALSE(announced[0].fileThere);
  EXPECT_FALSE(StreamFileReader::isDone);
  {
    ng::LogCapture log;
    v->loadReplay("Level_9_9");
    EXPECT_TRUE(log.contains("No such replay saved Level_9_9"));
  }
  // A handler that fails.
  throwOn = "Level_1_1";
  copy("Level_1_1");
  step(3);
  EXPECT_FALSE(StreamFileReader::isDone);
  // A level left mid-copy: the routine's host goes while it fetches.
  copy("Level_1_2");
  EXPECT_TRUE(StreamFileReader::isDone);
  ng::destroyImmediate(&host->object());
  EXPECT_FALSE(StreamFileReader::isDone);
  host = engine().createObject("RecordingManager")->addComponent<RoutineHost>();
  copy("Level_1_3");
  step(3);
  EXPECT_EQ(announced.back().name, "Level_1_3");
  EXPECT_TRUE(announced.back().fileThere);
  // An address is fetched as it stands, through the reader of local files only, and lands under its
  // last part; an address of another host fails like any fetch.
  const std::string address = "file://" + ReplayFolder::shippedFolder() + "/Level_1_1";
  copy(address);
  copy("http://example.com/Level_7_7");
  step(4);
  ASSERT_GE(announced.size(), 2u);
  EXPECT_EQ(announced[announced.size() - 2].name, address);
  EXPECT_TRUE(ng::files::exists(persistentFile("Level_1_1")));
  EXPECT_EQ(announced.back().name, "http://example.com/Level_7_7");
  EXPECT_FALSE(ng::files::exists(persistentFile("Level_7_7")));
  EXPECT_FALSE(StreamFileReader::isDone);
  // Names that would leave the folder are refused; the copy still ends and frees the turn.
  ng::LogCapture log;
  copy("../escape");
  step(2);
  EXPECT_TRUE(log.contains("cannot name a file"));
  EXPECT_FALSE(StreamFileReader::isDone);
}

TEST_F(CopierTest, ASceneLoadEmptiesTheFolderButNotItsSubfolders) {
  copy("Level_1_1");
  step(3);
  ASSERT_TRUE(ng::files::exists(persistentFile("Level_1_1")));
  const std::string sub = ReplayFolder::persistentFolder() + "/Keep";
  ASSERT_TRUE(ng::files::createDirectories(sub));
  ASSERT_TRUE(ng::files::writeText(sub + "/inside.ghost", "x"));
  ASSERT_TRUE(engine().loadScene("CoreTest"));
  step(2);
  EXPECT_FALSE(ng::files::exists(persistentFile("Level_1_1")));
  EXPECT_TRUE(ng::files::exists(sub + "/inside.ghost"));
  // The copier is kept across the load, and a second one gives way to it.
  EXPECT_EQ(StreamFileReader::instance.get(), copier);
  ng::SceneObject* another = engine().createObject("Another");
  ng::Handle<ng::SceneObject> second = another;
  another->addComponent<StreamFileReader>();
  step();
  EXPECT_FALSE(second);
  EXPECT_EQ(copier->GetLocalizedValue("any"), "Localized text not found");
}
