// Damaged scene files: thousands of seeded mutations of a real scene must each either build or be
// rejected with one log line, never crash, and never leave objects behind on rejection.
#include <gtest/gtest.h>

#include <regex>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/io/files.h"
#include "platform/core/assets.h"
#include "platform/math/random.h"
#include "recorder.h"
#include "support/engine_fixture.h"
#include "support/shipped_copy.h"

class SceneMutation : public ngtest::EngineTest {};

TEST_F(SceneMutation, DamagedFilesAreRejectedCleanly) {
  auto text = ng::files::readText(ng::Assets::fullPath("scenes/CoreTestB.json"));
  ASSERT_TRUE(text.has_value());
  const std::string original = *text;
  ng::Random rng(20261227);
  const char alphabet[] = "{}[]\":,0123456789.-eE tnrufalsxyz\\/";
  ng::logging::setQuiet(true);
  for (int round = 0; round < 1500; ++round) {
    std::string s = original;
    int edits = rng.range(1, 6);
    for (int e = 0; e < edits && !s.empty(); ++e) {
      size_t at = static_cast<size_t>(rng.range(0, static_cast<int>(s.size())));
      switch (rng.range(0, 3)) {
        case 0: s[at] = alphabet[rng.range(0, static_cast<int>(sizeof alphabet) - 1)]; break;
        case 1: s.erase(at, static_cast<size_t>(rng.range(1, 12))); break;
        default: s.insert(at, 1, alphabet[rng.range(0, static_cast<int>(sizeof alphabet) - 1)]); break;
      }
    }
    size_t before = engine().objectCount();
    ng::LogCapture logs;
    std::vector<ng::SceneObject*> roots;
    bool ok = engine().buildFromJson(s, "mutated.json", &roots);
    if (ok) {
      for (auto* r : roots) ng::destroyImmediate(r);
    } else {
      EXPECT_EQ(logs.count("mutated.json"), 1) << s;
      EXPECT_EQ(engine().objectCount(), before) << s;
    }
    step();
  }
  ng::logging::setQuiet(false);
}

namespace {

// Values that readers must refuse or take safely, put where the real files have numbers and strings.
// The first stands for a 400-digit literal.
const char* const kNumbers[] = {"(long)", "1e400", "-1E+309",    "1e39", "-3.5e38", "4294967305", "18446744073709551621",
                                "-1",     "2147483648", "256", "1e-400", "0.5",     "-9223372036854775809"};
const char* const kStrings[] = {"\"../../x.json\"",         "\"/etc/passwd\"", "\"templates/../../x.json\"",
                                "\"a\\u0000b\"",            "\"\\u001b[2J\"",  "\"templates/Mutant.json\"",
                                "\"templates/MutantB.json\"", "\"\"",           "\"..\""};
// Inserted before a "name": an object that uses a template (itself, through another, a real one) or
// has a wrapping layer.
const char* const kInserts[] = {"\"template\": \"templates/Mutant.json\", ", "\"template\": \"templates/MutantB.json\", ",
                                "\"template\": \"templates/CoreTestPair.json\", ", "\"layer\": 4294967305, ",
                                "\"layer\": -1, "};

// Spans of number and string tokens, found by a plain scan (good enough for mutating).
std::vector<std::pair<size_t, size_t>> tokens(const std::string& s, bool strings) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      if (strings && j < s.size()) out.push_back({i, j + 1 - i});
      i = j + 1;
    } else if (!strings && (s[i] == '-' || (s[i] >= '0' && s[i] <= '9'))) {
      size_t j = i + 1;
      while (j < s.size() && std::strchr("0123456789.eE+-", s[j])) ++j;
      out.push_back({i, j - i});
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

std::string mutate(std::string s, ng::Random& rng) {
  static const std::string longLiteral = "1" + std::string(400, '0');
  const char alphabet[] = "{}[]\":,0123456789.-eE tnrufalsxyz\\/";
  int edits = rng.range(1, 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    switch (rng.range(0, 5)) {
      case 0: {
        auto t = tokens(s, false);
        if (t.empty()) break;
        auto [at, len] = t[static_cast<size_t>(rng.range(0, static_cast<int>(t.size())))];
        int pick = rng.range(0, static_cast<int>(std::size(kNumbers)));
        s.replace(at, len, pick == 0 ? longLiteral : std::string(kNumbers[pick]));
        break;
      }
      case 1: {
        auto t = tokens(s, true);
        if (t.empty()) break;
        auto [at, len] = t[static_cast<size_t>(rng.range(0, static_cast<int>(t.size())))];
        s.replace(at, len, kStrings[rng.range(0, static_cast<int>(std::size(kStrings)))]);
        break;
      }
      case 2: {
        std::vector<size_t> names;
        for (size_t at = s.find("\"name\""); at != std::string::npos; at = s.find("\"name\"", at + 1)) names.push_back(at);
        if (names.empty()) break;
        s.insert(names[static_cast<size_t>(rng.range(0, static_cast<int>(names.size())))],
                 kInserts[rng.range(0, static_cast<int>(std::size(kInserts)))]);
        break;
      }
      default: {
        size_t at = static_cast<size_t>(rng.range(0, static_cast<int>(s.size())));
        if (rng.range(0, 2) == 0) s.erase(at, static_cast<size_t>(rng.range(1, 8)));
        else s.insert(at, 1, alphabet[rng.range(0, static_cast<int>(sizeof alphabet) - 1)]);
        break;
      }
    }
  }
  return s;
}

// A read that never ends is a fault too: when no input has finished for a long while, say which one
// was being read and stop the run.
class HangWatch {
 public:
  HangWatch() : thread_([this] { watch(); }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void reading(const std::string& what) {
    std::lock_guard lock(mutex_);
    current_ = what;
    ++serial_;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    uint64_t seen = serial_;
    while (!done_) {
      if (!wake_.wait_for(lock, std::chrono::seconds(60), [&] { return done_ || serial_ != seen; })) {
        std::fprintf(stderr, "scene mutation: one read took over a minute (a hang); the input was:\n%s\n",
                     current_.c_str());
        std::abort();
      }
      seen = serial_;
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string current_;
  uint64_t serial_ = 0;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

// Every shipped scene and template, mutated where readers are weakest: numbers past their field,
// integers past their range, paths that leave the shipped files, templates that use themselves
// directly or through another. Each mutant builds, or is one line naming its file with nothing built.
TEST_F(SceneMutation, RealScenesAndTemplatesWithBadNumbersPathsAndCyclesAreRejectedCleanly) {
  ngtest::ShippedCopy shipped;
  const std::string real = NG_SOURCE_ASSETS_DIR;
  std::vector<std::pair<std::string, bool>> sources;  // text, is a template
  // The race levels after Level1 and the runner levels after level2 are written by the same generators
  // from the same pieces: mutating each of them again adds run time, not readers.
  const std::regex generated("(Level([2-9]|[1-9][0-9])|level([3-9]|[1-9][0-9]))\\.json");
  for (const char* folder : {"scenes", "templates"})
    for (const std::string& name : ng::files::list(real + "/" + folder))
      if (std::string(folder) == "scenes" && std::regex_match(name, generated)) continue;
      else if (auto text = ng::files::readText(real + "/" + folder + "/" + name))
        sources.push_back({*text, std::string(folder) == "templates"});
  ASSERT_GE(sources.size(), 10u);
  // The other half of a two-file cycle.
  ASSERT_TRUE(shipped.write("templates/MutantB.json",
                            R"({"root": {"name": "B", "children": [{"name": "Back", "template": "templates/Mutant.json"}]}})"));
  const std::string host = R"({"objects": [{"name": "Host", "template": "templates/Mutant.json"}]})";

  ng::Random rng(20261228);
  ng::logging::setQuiet(true);
  HangWatch watch;
  int built = 0, rejected = 0;
  for (int round = 0; round < 150; ++round) {
    for (const auto& [original, isTemplate] : sources) {
      const std::string s = mutate(original, rng);
      watch.reading(s);
      // Only the mutants are read again; the shipped assets they use stay cached.
      ng::Assets::forget("templates/Mutant.json");
      ng::Assets::forget("templates/MutantB.json");
      if (isTemplate) {
        ASSERT_TRUE(shipped.write("templates/Mutant.json", s));
      }
      const char* file = isTemplate ? "host.json" : "mutated.json";
      size_t before = engine().objectCount();
      ng::LogCapture logs;
      std::vector<ng::SceneObject*> roots;
      bool ok = engine().buildFromJson(isTemplate ? host : s, file, &roots);
      if (ok) {
        ++built;
        for (auto* r : roots) ng::destroyImmediate(r);
      } else {
        ++rejected;
        EXPECT_EQ(logs.count(file), 1) << s;
        EXPECT_EQ(engine().objectCount(), before) << s;
        for (const auto& line : logs.lines())
          EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0)
              << line;
      }
    }
    // A frame now and then frees what was destroyed and lets built objects run once.
    step();
  }
  ng::logging::setQuiet(false);
  // Both outcomes happen, so the mutants are neither all harmless nor all broken.
  EXPECT_GT(built, 0);
  EXPECT_GT(rejected, 0);
}
