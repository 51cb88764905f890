// Damaged content: every reader (scene, template, material, animator controller, clip, project table)
// turns a bad file into one log line naming the file and the place, builds nothing, and the run goes on.
// The files are fixtures in damaged/, used as the shipped-files folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/project.h"
#include "platform/core/scene.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "recorder.h"
#include "support/engine_fixture.h"

namespace {

// From the source tree's absolute path: a compiler cache may turn __FILE__ into a path relative to the
// build folder, which a test run from another folder does not find.
const std::string kDamaged = std::string(NG_SOURCE_ASSETS_DIR) + "/../tests/platform/core/damaged";

// One field of each kind a component can have.
enum class Mode : uint8_t { A, B, C };
// The integer fields differ in width and sign so that each range check has a field of its own,
// while the list and the nested record make the error path go deeper, as in fs[2] and part.count.
class Ranges : public ng::Component {
 public:
  float f = 0;
  double d = 0;
  int i = 0;
  uint8_t u8 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int64_t i64 = 0;
  // The range checked for an enum is that of its underlying type, so a bad number is reported
  // against 0..255 and not against the three named values.
  Mode mode = Mode::A;
  ng::Vec2 v2;
  std::vector<float> fs;
  ng::Color c;
  ng::Rect r;
  coretest::Record part;
};
// These names are the keys the fixtures use and also what the log prints, as in "(Ranges).u8", so
// renaming one breaks the expected text in the table below.
NG_COMPONENT(Ranges) {
  t.field("f", &Ranges::f);
  t.field("d", &Ranges::d);
  t.field("i", &Ranges::i);
  t.field("u8", &Ranges::u8);
  t.field("i16", &Ranges::i16);
  t.field("u32", &Ranges::u32);
  t.field("i64", &Ranges::i64);
  t.field("mode", &Ranges::mode);
  t.field("v2", &Ranges::v2);
  t.field("fs", &Ranges::fs);
  t.field("c", &Ranges::c);
  t.field("r", &Ranges::r);
  t.field("part", &Ranges::part);
}

bool hasControlBytes(const std::string& s) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // pass for a control byte. A line break counts as a control byte too, so a name holding one
  // cannot split a log line.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

class DamagedContent : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ng::logging::setQuiet(true);
    ng::paths::setShippedFilesPath(kDamaged);
    // Cleared after the path is switched, so that nothing loaded from the previous folder is
    // served in place of a damaged file.
    ng::Assets::clearCache();
  }
  void TearDown() override {
    // Path, cache and quiet flag outlast the fixture; left as they are, they would reach later
    // tests in the same process.
    ng::paths::setShippedFilesPath("");
    ng::Assets::clearCache();
    ng::logging::setQuiet(false);
    EngineTest::TearDown();
  }
};

// The project table test uses the same struct, and there the first member names a file in
// damaged/projects/.
struct Row {
  const char* scene;     // damaged/scenes/NAME.json
  const char* expected;  // a fragment of the one log line
};

TEST_F(DamagedContent, EachBadFileIsOneLineWithFileAndPlaceAndBuildsNothing) {
  // The expected text shows at which stage a file fails. 1e400 does not fit a double, so parsing
  // stops with a line and column. 1e+39 is a valid double but lies past the float limit of about
  // 3.4e+38, so it fails later, at a named field. LayerWraps uses 4294967305, which is 2^32 + 9:
  // cut to 32 bits it would become the valid layer 9, so the check has to see the full number.
  const Row rows[] = {
      // Numbers past a double anywhere, past a float in a float field, past the integer type.
      {"PositionPastDouble", "malformed JSON at line 1, column 44: the number 1e400 is out of range for a double"},
      {"DoublePastDouble", "the number -1e400 is out of range for a double"},
      {"LongLiteral", "is out of range for a double"},
      {"RotationPastFloat", "objects[0] \"A\".rotation: [1]: the number 1e+39 is out of range for a float"},
      {"ScalePastFloat", "objects[0] \"A\".scale: \"y\": the number -3.5e+38 is out of range for a float"},
      {"FloatPastFloat", "(Ranges).f: the number 1e+39 is out of range for a float"},
      {"FloatInArrayPastFloat", "(Ranges).fs[2]: the number 3.5e+38 is out of range for a float"},
      {"Vec2PastFloat", "(Ranges).v2: [0]: the number 1e+39 is out of range for a float"},
      {"ColorPastFloat", "(Ranges).c: [2]: the number 1e+39 is out of range for a float"},
      {"RectPastFloat", "(Ranges).r: [2]: the number 1e+39 is out of range for a float"},
      {"IntPastInt", "(Ranges).i: the number 2147483648 is out of range (-2147483648..2147483647)"},
      {"IntFraction", "(Ranges).i: expected a whole number, got 1.5"},
      {"IntAsHugeFloat", "(Ranges).i: the number 1e+300 is out of range"},
      {"ByteNegative", "(Ranges).u8: the number -1 is out of range (0..255)"},
      {"BytePastByte", "(Ranges).u8: the number 256 is out of range (0..255)"},
      {"ShortPastShort", "(Ranges).i16: the number -32769 is out of range (-32768..32767)"},
      {"UnsignedPastUnsigned", "(Ranges).u32: the number 4294967296 is out of range (0..4294967295)"},
      {"Int64PastInt64", "(Ranges).i64: the number 9223372036854775808 is out of range"},
      {"EnumPastItsType", "(Ranges).mode: the number 300 is out of range (0..255)"},
      {"StructFieldPastInt", "(Ranges).part.count: the number 4294967296 is out of range"},
      // Layers: the range is checked on the file's number, not on a narrowed one.
      {"LayerWraps", "objects[0] \"A\".layer: expected a layer name or a number 0..31, got 4294967305"},
      {"LayerPastUnsigned", ".layer: expected a layer name or a number 0..31, got 1.8446744073709552e+19"},
      {"LayerNegative", ".layer: expected a layer name or a number 0..31, got -1"},
      // Templates: cycles, and numbers inside a template.
      {"TemplateUsesItself",
       "\"templates/SelfUse.json\" uses itself: templates/SelfUse.json -> templates/SelfUse.json"},
      {"TemplateCycle",
       "\"templates/CycleA.json\" uses itself: templates/CycleA.json -> templates/CycleB.json -> templates/CycleA.json"},
      {"TemplateFloatPastFloat", "in template templates/FloatPastFloat.json: templates/FloatPastFloat.json: root"
                                 ".components[0] (Ranges).f: the number -1e+39 is out of range for a float"},
      {"TemplateNumberPastDouble", "template file templates/NumberPastDouble.json: malformed JSON at line 1, "
                                   "column 37: the number 1e400 is out of range for a double"},
      // Asset paths that leave the shipped-files folder, of each kind.
      {"TemplatePathUp", "asset path \"../damaged/templates/Plain.json\" is refused: it leads out of the shipped-files folder"},
      {"TemplatePathUpInside", "asset path \"templates/../../damaged/templates/Plain.json\" is refused: it leads out"},
      {"TemplatePathAbsolute", "asset path \"/etc/passwd\" is refused: it must be relative to the shipped-files folder"},
      {"TemplatePathNul", "asset path \"templates/Plain.json\\x00.png\" is refused: it holds a NUL byte"},
      {"ModelPathUp", "(MeshRenderer).mesh: asset path \"../../assets/models/Wedge.obj\" is refused"},
      {"MaterialPathAbsolute", "(MeshRenderer).material: asset path \"/etc/hostname\" is refused"},
      {"ImagePathUp", "(UiImage).sprite: asset path \"images/../../x.png\" is refused"},
      {"SoundPathUp", "(AudioSource).clip: asset path \"../../assets/sounds/click.wav\" is refused"},
      {"ClipPathUp", "(Animation).clip: asset path \"../anim/x.json\" is refused"},
      {"ControllerPathAbsolute", "(Animator).controller: asset path \"/dev/zero\" is refused"},
      // Control bytes in names reach the log escaped.
      {"ControlBytesInName", "objects[0] \"Bad\\x1b[2J\\x07Name\".components[0]: unknown component type \"NoSuch\\x00Type\""},
      {"ControlBytesInTemplatePath", "template file templates/\\x1b]0;x\\x07.json cannot be read"},
      // The other content readers, through a scene that uses their file.
      {"MaterialShaderNumber", "materials/ShaderNumber.json: \"shader\": expected a shader name, got number"},
      {"MaterialFloatPastFloat", "\"floats\"._Cutoff: the number 1e+39 is out of range for a float"},
      {"MaterialQueuePastInt", "\"renderQueue\": expected a whole number (the number 4294967296 is out of range"},
      {"MaterialColorPastDouble", "materials/ColorPastDouble.json: malformed JSON at line 1, column 24"},
      {"MaterialColorsNotAnObject", "\"colors\": expected an object of named properties"},
      {"ControllerExitTimeNotBool", "anim/ExitTimeNotBool.json: state \"S\": \"hasExitTime\": expected true or false"},
      {"ControllerSpeedPastFloat", "state \"S\": \"speed\": the number 1e+39 is out of range for a float"},
      {"ControllerDefaultPastDouble", "anim/DefaultPastDouble.json: malformed JSON at line 1"},
      {"ControllerThresholdNotNumber", "\"threshold\": expected a number, got string"},
      {"ClipKeyPastFloat", "curve \"localPosition.x\": a key must be [time, value]"},
      {"ClipEventParamPastFloat", "an event's \"param\" 1e+39 is out of range for a float"},
      {"ClipPathNotString", "\"path\": expected a string, got number"},
      {"ClipLengthPastDouble", "anim/LengthPastDouble.json: malformed JSON at line 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scene);
    // Rows may share assets; with an empty cache each row reads its files itself and logs its own
    // failure.
    ng::Assets::clearCache();
    // An additive load leaves present objects alone, so an equal count afterwards means that no
    // half-built object stayed behind.
    const size_t before = engine().objectCount();
    ng::LogCapture logs;
    EXPECT_FALSE(engine().loadSceneNow(row.scene, ng::LoadMode::Additive));
    // ASSERT and not EXPECT because the next line reads the first entry; the message guards
    // against an empty list for the same reason. A wrong count therefore ends the whole test at
    // that row.
    ASSERT_EQ(logs.lines().size(), 1u) << (logs.lines().empty() ? "" : logs.lines()[0]);
    const std::string& line = logs.lines()[0];
    // The scene is named even when the fault sits in a template, material or clip it uses, so the
    // one line leads from the scene down to the bad value.
    EXPECT_NE(line.find(std::string("Scene file scenes/") + row.scene + ".json"), std::string::npos) << line;
    EXPECT_NE(line.find(row.expected), std::string::npos) << line;
    EXPECT_FALSE(hasControlBytes(line)) << line;
    EXPECT_EQ(engine().objectCount(), before);
    // A frame after each failure shows that the engine still runs.
    step();
  }
}

// Covers loads without LoadMode::Additive, where success would replace the current scene. The old
// scene may be given up once the new one is fully built and no sooner, or a bad file would leave
// nothing standing.
TEST_F(DamagedContent, ASingleLoadThatFailsWhileBuildingLeavesTheOldSceneStanding) {
  ASSERT_TRUE(engine().loadSceneNow("TinyNumbersFit"));
  step();
  const size_t before = engine().objectCount();
  // With no objects at the start, the equal counts below would also hold for a scene that had been
  // emptied.
  ASSERT_GT(before, 0u);
  // These pass the file's checks and fail only while their fields are built.
  for (const char* bad : {"FloatPastFloat", "TemplateFloatPastFloat", "ModelPathUp"}) {
    SCOPED_TRACE(bad);
    ng::Assets::clearCache();
    ng::LogCapture logs;
    EXPECT_FALSE(engine().loadSceneNow(bad));
    EXPECT_EQ(logs.lines().size(), 1u);
    // Equality covers both sides: no object of the old scene is gone and none of the failed one is
    // left over.
    EXPECT_EQ(engine().objectCount(), before);
    EXPECT_EQ(engine().activeScene().name, "TinyNumbersFit");
    step();
  }
}

// The counterpart of the refusals: values at the very edge of a type are accepted, such as 255 for
// u8 and -32768 for i16, where 256 and -32769 are refused above. A check that is off by one fails
// here.
TEST_F(DamagedContent, NumbersThatFitTheirFieldBuild) {
  ASSERT_TRUE(engine().loadSceneNow("TinyNumbersFit", ng::LoadMode::Additive));
  auto* r = ng::SceneObject::find("A")->getComponent<Ranges>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->f, 0.0f);
  EXPECT_EQ(r->d, 0.0);
  EXPECT_EQ(r->i, 0);
  EXPECT_EQ(r->u8, 255);
  EXPECT_EQ(r->i16, -32768);
  EXPECT_EQ(r->u32, 4294967295u);
  EXPECT_EQ(r->i64, INT64_MIN);
  EXPECT_EQ(r->mode, Mode::C);
  EXPECT_GT(r->v2.x, 0.0f);  // a denormal float
  // Just under the largest float, about 3.4028e+38.
  EXPECT_EQ(r->v2.y, 3.4e38f);
  ASSERT_EQ(r->fs.size(), 1u);
  EXPECT_EQ(r->fs[0], -3.4e38f);
  // A path that goes up and comes back inside is inside.
  auto tpl = ng::Assets::load<ng::Template>("templates/../templates/./Plain.json");
  // What counts is whether the path leaves the folder on its way. This one steps up from
  // templates/ to the top and no further; TemplatePathUpInside goes one level higher and is
  // refused although it names the same folder again.
  ASSERT_NE(tpl, nullptr);
}

TEST_F(DamagedContent, ABadProjectTableKeepsTheDefaultsWithOneLine) {
  // 4294967299 is 2^32 + 3, which would turn into layer 3 if cut to 32 bits, and "3x" would give 3
  // to a parser that stops at the first non-digit. That is why layer 3 is among the values checked
  // after each load.
  const Row rows[] = {
      {"StepPastFloat", "\"fixedTimestep\" must be a positive number of seconds, got 1e+39"},
      {"StepPastDouble", "malformed JSON at line 1, column 19: the number 1e400 is out of range for a double"},
      {"StepTiny", "\"fixedTimestep\" must be a positive number of seconds, got 0.0"},
      {"LayerKeyPastInt", "layer \"4294967299\" must be a number 0..31"},
      {"LayerKeyNotANumber", "layer \"3x\" must be a number 0..31"},
      {"ScenesNotNames", "malformed JSON at line 1"},
      {"PairsNotAList", "\"ignoredLayerPairs\" must hold pairs of layer names"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scene);
    const std::string path = kDamaged + "/projects/" + row.scene + ".json";
    // A new project for every row, so the values checked below are the defaults and not leftovers
    // of an earlier load.
    ng::Project p;
    ng::LogCapture logs;
    EXPECT_FALSE(p.load(path));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find(path), std::string::npos) << logs.lines()[0];
    EXPECT_NE(logs.lines()[0].find(row.expected), std::string::npos) << logs.lines()[0];
    // A failed load must not apply part of the file: the step stays at 0.02 even when the fault is
    // in the layers.
    EXPECT_EQ(p.fixedTimestep, 0.02f);
    EXPECT_EQ(p.layers[9], "");
    EXPECT_EQ(p.layers[3], "");
  }
}

TEST_F(DamagedContent, SceneNamesAreNamesFromEveryLoad) {
  ASSERT_TRUE(engine().loadSceneNow("TinyNumbersFit"));
  const size_t before = engine().objectCount();
  // "scenes/TinyNumbersFit" points at a scene that exists, so names are refused for their form and
  // not because no file is found. The last two carry a line break and an escape byte, which must
  // reach the log escaped.
  const char* refused[] = {"../../x", "/etc/passwd", "scenes/TinyNumbersFit", "..\\x", "", "Tiny\nNumbers",
                           "Bad\x1b[2JName"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    for (int how = 0; how < 2; ++how) {
      ng::LogCapture logs;
      // Both ways of loading must refuse during the call itself, with false and one line, rather
      // than fail in a later frame.
      EXPECT_FALSE(how == 0 ? engine().loadScene(name) : engine().loadSceneNow(name, ng::LoadMode::Additive));
      ASSERT_EQ(logs.lines().size(), 1u);
      EXPECT_NE(logs.lines()[0].find("is refused: a scene name is letters, digits"), std::string::npos)
          << logs.lines()[0];
      EXPECT_FALSE(hasControlBytes(logs.lines()[0])) << logs.lines()[0];
    }
    // Gives anything a refused call might have left pending the chance to run before the objects
    // are counted.
    step();
    EXPECT_EQ(engine().objectCount(), before);
  }
  // Dots and spaces are part of names.
  EXPECT_TRUE(ng::isSceneName("Level 1.b-x_2"));
}

TEST_F(DamagedContent, AMissingAssetAskedForAgainAndAgainIsLoggedTenTimesAndCounted) {
  ng::LogCapture logs;
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ng::Assets::load<ng::Template>("templates/Gone.json"), nullptr);
  // Every one of the 500 loads returns null, but just the first ten are logged.
  EXPECT_EQ(logs.count("templates/Gone.json"), ng::RepeatLimit::kRepeatLimit);
  // Writes the count of held-back lines, 500 - 10 = 490, and starts the counting for this message
  // over.
  ng::logging::flushRepeated();
  EXPECT_EQ(logs.count("templates/Gone.json: 490 more lines like this (asset not loaded) were not logged"), 1);
  // Once counted, the next run of failures is logged again.
  EXPECT_EQ(ng::Assets::load<ng::Template>("templates/Gone.json"), nullptr);
  // Searches for the wording of the failure line, which the summary line does not contain, so the
  // total is the first ten plus the one after the flush.
  EXPECT_EQ(logs.count("Asset \"templates/Gone.json\" not loaded"), ng::RepeatLimit::kRepeatLimit + 1);
}

}  // namespace
