#pragma once
// The replay file of a recorded run, byte for byte, with no engine behind it: the game, `ghost-tool` and
// the fuzz test all read and write through here.
//
//   file    name (string), finished time (float32), object count N (int32), N objects
//   object  track name (string), skip step (int32), id (string), is skinned (bool), is bone (bool),
//           material count M (int32), M paths (string each), sample count S (int32), S samples
//   sample  41 bytes, unaligned: key (float32), is enabled (bool), position, scale, rotation (3 x float32
//           each; rotation as Euler degrees)
//
// Little-endian throughout. A string is its UTF-8 byte count as a 7-bit variable-length number (low group
// first, at most 5 bytes, at most Int32) and then the bytes. A bool byte reads true for anything but 0.
// There is no magic, version or trailer; bytes after the last object are ignored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ghostfile {

inline constexpr size_t kSampleBytes = 41;
// The fill makes 8 x skip step entries per interval, so a skip step outside this range is not a file the
// game can have written and would make the fill unbounded.
inline constexpr int32_t kMinSkipStep = 1;
inline constexpr int32_t kMaxSkipStep = 100;

struct Sample {
  float key = 0;
  bool isEnabled = true;
  std::array<float, 3> position{};
  std::array<float, 3> scale{1, 1, 1};
  std::array<float, 3> rotation{};
  bool operator==(const Sample&) const = default;
};

struct Object {
  std::string trackName;
  int32_t skipStep = 5;
  std::string id;
  bool isSkinned = false;
  bool isBone = false;
  std::vector<std::string> materials;
  // In file order after a key that repeats has replaced the earlier sample in place; keys ascend.
  std::vector<Sample> samples;
  // Where the record starts in the file (reads only), for messages about it.
  size_t offset = 0;
  bool operator==(const Object& o) const {
    return trackName == o.trackName && skipStep == o.skipStep && id == o.id && isSkinned == o.isSkinned &&
           isBone == o.isBone && materials == o.materials && samples == o.samples;
  }
};

struct File {
  std::string name;
  float finishedTime = 0;
  std::vector<Object> objects;
};

// Why a read stopped: the offset of the value at fault and what was wrong with it.
struct Fault {
  size_t offset = 0;
  std::string what;
};

struct ReadResult {
  std::optional<File> file;
  Fault fault;  // meaningful when file is empty
  bool ok() const { return file.has_value(); }
};

// The one-line text of a fault: "<source>: offset <n>: <what>".
std::string describe(std::string_view source, const Fault& fault);

// ---- Writing. A whole file, or its parts for a writer that spreads the objects over frames.
void appendHeader(std::vector<uint8_t>& out, std::string_view name, float finishedTime, int32_t objectCount);
void appendObject(std::vector<uint8_t>& out, const Object& object);
std::vector<uint8_t> encode(const File& file);

// ---- Reading. Never trusts a count or length: each is checked against the bytes left before anything
// is allocated from it.
ReadResult decode(std::span<const uint8_t> bytes);

// Building blocks, for tests and tools.
bool isValidUtf8(std::string_view text);
void append7BitLength(std::vector<uint8_t>& out, uint32_t value);

}  // namespace ghostfile
