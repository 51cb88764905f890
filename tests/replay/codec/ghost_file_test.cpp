// The replay file codec on its own: exact bytes, round trips, one row per kind of bad input, and seeded
// mutations of a good file.
#include "replay/codec/ghost_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/io/allocation_watch.h"

using ghostfile::File;
using ghostfile::Object;
using ghostfile::Sample;

namespace {

// Position and the last rotation angle depend on x, so samples with different x compare unequal
// even under the same key.
Sample sample(float key, float x, bool enabled = true) {
  Sample s;
  s.key = key;
  s.isEnabled = enabled;
  s.position = {x, x * 2, -x};
  s.scale = {1, 1.5f, 2};
  s.rotation = {10, 20, 30 + x};
  return s;
}

// Keys rise by 0.12 per sample, as the reader wants them ascending. The byte offsets in the tests
// below count on the lengths of the two material paths, so changing a path shifts them.
Object object(const std::string& name, const std::string& id, int samples, bool skinned = false, bool bone = false) {
  Object o;
  o.trackName = name;
  o.id = id;
  o.isSkinned = skinned;
  o.isBone = bone;
  o.materials = {"VesperinePro/GhostPaint.json", "VesperinePro/GhostDark.json"};
  for (int i = 0; i < samples; ++i) o.samples.push_back(sample(0.12f * static_cast<float>(i), static_cast<float>(i)));
  return o;
}

// A recording of several plain objects and a skinned model with two bones.
File goodFile() {
  // Order matters: the bones come after the skinned record, because the reader refuses a bone with
  // no skinned record before it. A plain object follows them to show that reading carries on
  // normally.
  File f;
  f.name = "Level_1_2";
  f.finishedTime = 41.25f;
  f.objects.push_back(object(f.name, "EffectsChannel", 5));
  f.objects.push_back(object(f.name, "BikeWheel", 4));
  f.objects.push_back(object(f.name, "Rider", 3, true));
  f.objects.push_back(object(f.name, "RiderHip", 3, false, true));
  f.objects.push_back(object(f.name, "RiderHead", 3, false, true));
  f.objects.push_back(object(f.name, "BikeFrame", 6));
  return f;
}

std::vector<uint8_t> hex(std::initializer_list<int> bytes) {
  std::vector<uint8_t> v;
  for (int b : bytes) v.push_back(static_cast<uint8_t>(b));
  return v;
}

// Overwrites four bytes in place, lowest byte first, and needs at + 4 to lie within the buffer.
// Going through unsigned keeps the shifts well defined for negative values: -1 becomes four 0xFF
// bytes.
void putInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
void putFloat(std::vector<uint8_t>& b, size_t at, float v) { putInt(b, at, std::bit_cast<int32_t>(v)); }

}  // namespace

TEST(GhostFileBytes, ExactLayout) {
  File f;
  f.name = "x";
  f.finishedTime = 2.5f;
  // In order: name length 1, the letter x, 2.5f as 0x40200000 with its lowest byte first, and an
  // object count of 0.
  EXPECT_EQ(ghostfile::encode(f), hex({0x01, 0x78, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x00, 0x00}));

  // 200 does not fit in the seven bits a length byte carries: the low bits, 72, go first with the
  // top bit set, 0x48 | 0x80 = 0xC8, and 200 >> 7 = 1 follows.
  f.name = std::string(200, 'n');
  auto bytes = ghostfile::encode(f);
  ASSERT_EQ(bytes.size(), 2u + 200u + 8u);
  EXPECT_EQ(bytes[0], 0xC8);
  EXPECT_EQ(bytes[1], 0x01);

  // One sample: 41 bytes, unaligned, right after the sample count.
  File one;
  one.name = "p";
  Object o;
  o.trackName = "p";
  o.id = "I";
  o.samples = {sample(0.5f, 3)};
  one.objects = {o};
  auto b = ghostfile::encode(one);
  // header 2+4+4, object: 2 + 4 + 2 + 1 + 1 + 4 (M=0) + 4 (S) + 41
  ASSERT_EQ(b.size(), 10u + 18u + 41u);
  size_t s = 10 + 18;
  float key;
  std::memcpy(&key, &b[s], 4);
  EXPECT_EQ(key, 0.5f);
  EXPECT_EQ(b[s + 4], 1);
  float px;
  std::memcpy(&px, &b[s + 5], 4);
  EXPECT_EQ(px, 3.0f);
  float rz;
  // The z rotation fills the last four of the 41 bytes, 37 to 40, and sample() made it 30 + 3.
  std::memcpy(&rz, &b[s + 37], 4);
  EXPECT_EQ(rz, 33.0f);
}

TEST(GhostFileBytes, RoundTrips) {
  struct Case {
    std::string label;
    File file;
  };
  std::vector<Case> cases;
  auto named = [](std::string n) {
    File f;
    f.name = std::move(n);
    f.finishedTime = 3.75f;
    Object o = object(f.name, "BikeFrame", 2);
    f.objects = {o};
    return f;
  };
  cases.push_back({"empty name", named("")});
  // 127 is the longest name with a one-byte length prefix, 128 the first that needs two.
  cases.push_back({"127-byte name", named(std::string(127, 'a'))});
  cases.push_back({"128-byte name", named(std::string(128, 'b'))});
  cases.push_back({"non-ASCII name", named("Fahrer Übermut 速度 🏍")});
  {
    File f = named("noSamples");
    f.objects[0].samples.clear();
    cases.push_back({"S = 0", f});
  }
  {
    File f = named("noMaterials");
    f.objects[0].materials.clear();
    cases.push_back({"M = 0", f});
  }
  cases.push_back({"skinned with bones", goodFile()});
  {
    File f = named("noObjects");
    f.objects.clear();
    cases.push_back({"N = 0", f});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = ghostfile::decode(ghostfile::encode(c.file));
    ASSERT_TRUE(r.ok()) << r.fault.what;
    EXPECT_EQ(r.file->name, c.file.name);
    EXPECT_EQ(r.file->finishedTime, c.file.finishedTime);
    EXPECT_EQ(r.file->objects, c.file.objects);
  }
}

TEST(GhostFileBytes, LenientWhereTheFormatIs) {
  File f;
  f.name = "t";
  f.objects = {object("t", "BikeFrame", 3)};
  auto bytes = ghostfile::encode(f);
  // The is-enabled byte of the first sample, and the skinned flag: any non-zero byte is true.
  size_t header = 2 + 4 + 4;
  // Header 10, track name 2, skip step 4 and the id "BikeFrame" with its length byte 10 put the
  // two flags at offset 26, skinned first and bone second.
  size_t flags = header + 2 + 4 + 10;
  // Two material paths of 28 and 27 bytes follow the flags.
  size_t firstSample = flags + 2 + 4 + 29 + 28 + 4;
  // Guards the offset sums: if the layout shifts, the test stops here instead of editing some
  // other byte.
  ASSERT_EQ(bytes[firstSample + 4], 1);
  bytes[firstSample + 4] = 2;
  auto r = ghostfile::decode(bytes);
  ASSERT_TRUE(r.ok()) << r.fault.what;
  EXPECT_TRUE(r.file->objects[0].samples[0].isEnabled);
  bytes[flags] = 0x7F;
  r = ghostfile::decode(bytes);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.file->objects[0].isSkinned);

  // A tail after the last record is ignored.
  auto tail = ghostfile::encode(f);
  tail.insert(tail.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x00});
  r = ghostfile::decode(tail);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.file->objects, f.objects);

  // A repeated key replaces the earlier sample where it stands.
  File rep;
  rep.name = "r";
  Object o = object("r", "BikeFrame", 0);
  // Key 0 comes again after 0.12. It is accepted although it does not ascend, because that key was
  // already read: the third sample takes the first one's place and three remain, with keys 0, 0.12
  // and 0.24.
  o.samples = {sample(0, 1), sample(0.12f, 2), sample(0, 7), sample(0.24f, 3)};
  rep.objects = {o};
  r = ghostfile::decode(ghostfile::encode(rep));
  ASSERT_TRUE(r.ok()) << r.fault.what;
  ASSERT_EQ(r.file->objects[0].samples.size(), 3u);
  EXPECT_EQ(r.file->objects[0].samples[0], sample(0, 7));
  EXPECT_EQ(r.file->objects[0].samples[2].key, 0.24f);
}

TEST(GhostFileBytes, BadInputEndsTheReadWithItsFault) {
  File f;
  f.name = "bad";
  f.objects = {object("bad", "BikeFrame", 2)};
  const auto good = ghostfile::encode(f);
  // Offsets inside `good`.
  const size_t nAt = 4 + 4;
  const size_t objAt = nAt + 4;
  const size_t skipAt = objAt + 4;
  const size_t idAt = skipAt + 4;
  const size_t flagsAt = idAt + 10;
  const size_t mAt = flagsAt + 2;
  const size_t sAt = mAt + 4 + 29 + 28;
  const size_t key0 = sAt + 4;
  const size_t key1 = key0 + 41;

  struct Case {
    std::string label;
    std::vector<uint8_t> bytes;
    // The offset names the start of the item that failed, which need not be the byte that is
    // wrong.
    size_t offset;
    std::string fault;
  };
  // Each edit works on a fresh copy, so the cases do not add up.
  auto with = [&](auto edit) {
    auto b = good;
    edit(b);
    return b;
  };
  // A count is checked against the bytes left before its records are read. Cutting 3 bytes leaves
  // 79 after the sample count, less than the 82 that two samples need, so the fault sits at the
  // count. In the same way a bad byte inside a string is reported at the start of its text, and a
  // wrong bone flag at the start of the flag pair.
  std::vector<Case> cases = {
      {"empty file", {}, 0, "ends inside the length of the recording name"},
      {"ends inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 6), 4, "ends inside the finished"},
      {"ends inside the samples", std::vector<uint8_t>(good.begin(), good.end() - 3), sAt, "cannot fit"},
      {"ends inside a string", std::vector<uint8_t>(good.begin(), good.begin() + 3), 0, "more than the 2 bytes"},
      {"negative object count", with([&](auto& b) { putInt(b, nAt, -1); }), nAt, "object count is negative"},
      {"object count beyond the bytes", with([&](auto& b) { putInt(b, nAt, 1 << 30); }), nAt, "cannot fit"},
      {"negative material count", with([&](auto& b) { putInt(b, mAt, -5); }), mAt, "material count is negative"},
      {"material count beyond the bytes", with([&](auto& b) { putInt(b, mAt, 0x7FFFFFFF); }), mAt, "cannot fit"},
      {"negative sample count", with([&](auto& b) { putInt(b, sAt, std::numeric_limits<int32_t>::min()); }), sAt,
       "sample count is negative"},
      {"sample count beyond the bytes", with([&](auto& b) { putInt(b, sAt, 3); }), sAt, "cannot fit"},
      {"length prefix over 5 bytes", with([&](auto& b) {
         // The four bytes of the name "bad" make way for a prefix whose fifth byte still says that
         // more follows.
         b.erase(b.begin(), b.begin() + 4);
         b.insert(b.begin(), {0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
       }),
       0, "runs past 5 bytes"},
      {"length prefix beyond Int32", with([&](auto& b) {
         b.erase(b.begin(), b.begin() + 4);
         // Five bytes are allowed, but these decode to 2^32 - 1, more than a signed 32-bit length
         // can hold.
         b.insert(b.begin(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
       }),
       0, "beyond Int32"},
            {"bad UTF-8", with([&](auto& b) { b[idAt + 3] = 0xC0; }), idAt + 1, "not valid UTF-8"},
      {"lone continuation byte", with([&](auto& b) { b[objAt + 1] = 0x80; }), objAt + 1, "not valid UTF-8"},
      {"skip step 0", with([&](auto& b) { putInt(b, skipAt, 0); }), skipAt, "outside 1..100"},
      {"skip step 101", with([&](auto& b) { putInt(b, skipAt, 101); }), skipAt, "outside 1..100"},
      {"NaN key", with([&](auto& b) { putFloat(b, key1, std::nanf("")); }), key1, "not a finite"},
      {"infinite key", with([&](auto& b) { putFloat(b, key0, -INFINITY); }), key0, "not a finite"},
      {"keys not ascending", with([&](auto& b) { putFloat(b, key1, -1.0f); }), key1, "does not ascend"},
      {"bone before any skinned record", with([&](auto& b) { b[flagsAt + 1] = 1; }), flagsAt, "bone record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    size_t largest = 0;
    ghostfile::ReadResult r;
    {
      // The watch lives just for the decode, so the allocations made by the checks below are not
      // measured. Its result is read before it goes out of scope.
      ngtest::AllocationWatch watch;
      r = ghostfile::decode(c.bytes);
      largest = watch.largest();
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fault.offset, c.offset) << r.fault.what;
    EXPECT_NE(r.fault.what.find(c.fault), std::string::npos) << r.fault.what;
    // A claimed count such as 1 << 30 must be refused before memory is set aside for it.
    EXPECT_LT(largest, 1024u);
    std::string line = ghostfile::describe("Level_1_2.ghost", r.fault);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // rfind from position 0 finds a match only at the start, so this checks the prefix of the
    // line.
    EXPECT_EQ(line.rfind("Level_1_2.ghost: offset " + std::to_string(c.offset) + ": ", 0), 0u) << line;
  }
}

TEST(GhostFileBytes, SeededMutationsReadOrFailCleanly) {
  const auto good = ghostfile::encode(goodFile());
  // A fixed seed repeats the same mutations on each run, so the round number in a failure is
  // enough to find the case again. Another standard library may draw different ones, as
  // distributions are not specified exactly.
  std::mt19937 rng(12);
  // Gives 0 to n - 1, and 0 for an empty range, where n - 1 would wrap around to a huge bound.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int32_t extremes[] = {-1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                              1 << 24, 0, 1, 101};
  int failed = 0;
  for (int round = 0; round < 4000; ++round) {
    auto b = good;
    int edits = 1 + static_cast<int>(pick(3));
    // Edits pile up on the same bytes, so an earlier cut may have left the buffer empty or under
    // four bytes. The size checks in the cases are there for that.
    for (int e = 0; e < edits; ++e) {
      switch (pick(5)) {
        case 0:  // flip one bit
          if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
          break;
        case 1:  // cut the file short
          b.resize(pick(b.size() + 1));
          break;
        case 2: {  // insert a few random bytes
          size_t at = pick(b.size() + 1);
          size_t n = 1 + pick(8);
          // The position is taken from begin() afresh for each byte, since an insert may move the
          // buffer.
          for (size_t i = 0; i < n; ++i)
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
          break;
        }
        case 3:  // an extreme count anywhere
          // The last possible start is size - 4, so that all four bytes fit.
          if (b.size() >= 4) putInt(b, pick(b.size() - 3), extremes[pick(std::size(extremes))]);
          break;
        default:  // overwrite one byte
          if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
      }
    }
    size_t largest = 0;
    ghostfile::ReadResult r;
    {
      ngtest::AllocationWatch watch;
      r = ghostfile::decode(b);
      largest = watch.largest();
    }
    // Nothing allocated is out of proportion to the bytes read.
    ASSERT_LE(largest, 16 * b.size() + 4096) << "round " << round;
    if (!r.ok()) {
      ++failed;
      ASSERT_FALSE(r.fault.what.empty()) << "round " << round;
      // The offset may equal the size, for a read that fails right at the end.
      ASSERT_LE(r.fault.offset, b.size()) << "round " << round;
    } else {
      // A mutated file that still reads must keep the reader's promises: a skip step within 1..100
      // and strictly ascending keys, with repeats already merged.
      for (const Object& o : r.file->objects) {
        ASSERT_GE(o.skipStep, 1);
        ASSERT_LE(o.skipStep, 100);
        for (size_t i = 1; i < o.samples.size(); ++i) ASSERT_LT(o.samples[i - 1].key, o.samples[i].key);
      }
    }
  }
  // The mutations do reach the checks: most of them break the file.
  EXPECT_GT(failed, 1000);
}
