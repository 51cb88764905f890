// Damaged scene files: thousands of seeded mutations of a real scene must each either build or be
// rejected with one log line, never crash, and never leave objects behind on rejection.
#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/core/assets.h"
#include "platform/math/random.h"
#include "recorder.h"
#include "support/engine_fixture.h"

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
