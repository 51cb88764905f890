// The game and ghost-tool run as programs: a headless Level1 run builds the ghost holders and the replay
// folders without touching the shipped files, and ghost-tool summarises a file or names its fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "replay/codec/ghost_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// The exit code stays -1 unless the program ended by itself, so a run killed by a signal cannot be
// mistaken for success.
struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// Output goes to files, not pipes, so a program that prints a lot cannot block on a full pipe
// while this function waits for it. Each call truncates the same two files in dir, so runs sharing
// a folder must follow one another; the text is copied into the result before the next one starts.
ProgramRun runProgram(const std::string& bin, const std::vector<std::string>& args, const ngtest::TempDir& dir) {
  const std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
  int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = ngtest::spawnProgram(bin, args, o, e);
  // The child has its own copies by now, so the parent's are closed to avoid leaking two
  // descriptors per run.
  close(o);
  close(e);
  ProgramRun r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ng::files::readText(outPath).value_or("");
  r.err = ng::files::readText(errPath).value_or("");
  return r;
}

// Every file under the shipped files with its size and change time.
std::map<std::string, std::pair<uintmax_t, long long>> snapshot(const std::string& root) {
  std::map<std::string, std::pair<uintmax_t, long long>> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    // lstat describes a symbolic link itself and not what it points to. An entry that vanishes
    // between listing and reading is left out.
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0) continue;
    // Keyed by full path, so comparing two snapshots also reveals files that were added or
    // removed, besides changed ones.
    out[e.path().string()] = {static_cast<uintmax_t>(st.st_size), static_cast<long long>(st.st_mtime)};
  }
  return out;
}

}  // namespace

TEST(ScriptedRun, Level1BuildsTheGhostHoldersAndTheReplayFolders) {
  ngtest::TempDir dir;
  const std::string assets = ng::paths::shippedFilesPath();
  auto before = snapshot(assets);
  // Saves and the scene dump are directed into the temporary folder, which leaves the shipped
  // files as something the run should merely read.
  ProgramRun r = runProgram(NG_GAME_BINARY,
                     {"--headless", "--scene", "Level1", "--frames", "30", "--data-dir", dir.file("D"),
                      "--dump-scene", dir.file("S.json")},
                     dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A missing dump is read as an empty list, so the path checks below fail with a clear message
  // and the parser does not throw.
  auto dump = nlohmann::json::parse(ng::files::readText(dir.file("S.json")).value_or("[]"));
  std::map<std::string, int> paths;
  // The dump may be an object with an "objects" list or a bare list; both are read the same way.
  const auto& objects = dump.is_object() && dump.contains("objects") ? dump["objects"] : dump;
  // Paths are counted, not just collected, so a holder built twice shows as 2 and fails the checks
  // for exactly 1.
  for (auto& o : objects)
    if (o.is_object()) paths[o.value("path", "")]++;
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(paths["GhostEngine/Ghosts/oppRplyParent/opp_" + std::to_string(k)], 1) << k;
  EXPECT_EQ(paths["GhostEngine/Ghosts/plrRplyParent"], 1);
  EXPECT_EQ(paths["StreamFileReader"], 1);
  EXPECT_TRUE(ng::files::isDirectory(dir.file("D/Zu_Replays/ReplaysContainer/AllReplays")));
  EXPECT_EQ(snapshot(assets), before);
}

TEST(ScriptedRun, GhostToolSummarisesAFileAndNamesTheFaultOfACutCopy) {
  ngtest::TempDir dir;
  ghostfile::File f;
  f.name = "Level_1_2";
  f.finishedTime = 12.5f;
  ghostfile::Object o;
  o.trackName = f.name;
  o.id = "BikeFrame";
  o.materials = {"VesperinePro/GhostPaint.json"};
  // Four samples with keys 0, 0.25, 0.5 and 0.75 and x 0, 2, 4 and 6. These values are exact in
  // binary, so the summary's last key and position can be compared without a tolerance.
  for (int i = 0; i < 4; ++i) {
    ghostfile::Sample s;
    s.key = 0.25f * static_cast<float>(i);
    s.position = {static_cast<float>(i) * 2, 1, 0};
    o.samples.push_back(s);
  }
  // Two copies of the part, the first then turned into an effects channel without materials. The
  // bike frame is therefore at index 1 in the checks below.
  f.objects = {o, o};
  f.objects[0].id = "EffectsChannel";
  f.objects[0].materials.clear();
  auto bytes = ghostfile::encode(f);
  const std::string good = dir.file("Level_1_2.ghost");
  ASSERT_TRUE(ng::files::writeBytes(good, bytes));

  ProgramRun r = runProgram(NG_GHOST_TOOL_BINARY, {"info", good}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["name"], "Level_1_2");
  EXPECT_EQ(j["finishedTime"], 12.5);
  ASSERT_EQ(j["objects"].size(), 2u);
  auto& frame = j["objects"][1];
  EXPECT_EQ(frame["id"], "BikeFrame");
  // Never set above, so this is the default that a new object carries through encoding.
  EXPECT_EQ(frame["skipStep"], 5);
  EXPECT_EQ(frame["isSkinned"], false);
  EXPECT_EQ(frame["isBone"], false);
  EXPECT_EQ(frame["materialsPath"], nlohmann::json::array({"VesperinePro/GhostPaint.json"}));
  EXPECT_EQ(frame["samples"], 4);
  EXPECT_EQ(frame["lastKey"], 0.75);
  EXPECT_EQ(frame["lastPosition"], nlohmann::json::array({6.0, 1.0, 0.0}));

  const std::string cut = dir.file("cut.ghost");
  // Ten bytes off the end leave the start readable, so the fault arises part-way through decoding
  // and not at the opening of the file.
  bytes.resize(bytes.size() - 10);
  ASSERT_TRUE(ng::files::writeBytes(cut, bytes));
  struct Case {
    std::string file;
    std::string fault;
  };
  for (const Case& c : {Case{cut, ": offset "}, Case{dir.file("missing.ghost"), "cannot open"}}) {
    SCOPED_TRACE(c.file);
    ProgramRun bad = runProgram(NG_GHOST_TOOL_BINARY, {"info", c.file}, dir);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.out.empty());
    // Asserted because size() - 1 would wrap around on an empty text. The first newline must also
    // be the last character, which means exactly one line of error.
    ASSERT_FALSE(bad.err.empty());
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
    // Even the file that cannot be opened is reported with an offset.
    EXPECT_EQ(bad.err.rfind(c.file + ": offset ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find(c.fault), std::string::npos) << bad.err;
  }

  // Setting a lane moves the recorded parts in depth and leaves the effects channel's values alone; a
  // cut file or a depth that is no number changes nothing.
  ASSERT_EQ(runProgram(NG_GHOST_TOOL_BINARY, {"lane", good, "3.5"}, dir).exitCode, 0);
  auto moved = ghostfile::decode(*ng::files::readBytes(good));
  ASSERT_TRUE(moved.ok()) << moved.fault.what;
  // The depth goes from 0 to 3.5 while x and y keep their values.
  EXPECT_EQ(moved.file->objects[1].samples.back().position, (std::array<float, 3>{6, 1, 3.5f}));
  EXPECT_EQ(moved.file->objects[0].samples.back().position, (std::array<float, 3>{6, 1, 0}));
  EXPECT_EQ(moved.file->finishedTime, 12.5f);
  // The bytes are compared before and after, since a failing exit code alone would not show that
  // the file was left as it was.
  const auto cutBefore = ng::files::readBytes(cut);
  EXPECT_EQ(runProgram(NG_GHOST_TOOL_BINARY, {"lane", cut, "2"}, dir).exitCode, 1);
  EXPECT_EQ(ng::files::readBytes(cut), cutBefore);
  EXPECT_NE(runProgram(NG_GHOST_TOOL_BINARY, {"lane", good, "deep"}, dir).exitCode, 0);
}
