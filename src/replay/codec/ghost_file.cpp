/*
 * Writes recordings to a compact little-endian byte form and reads them back. The encoder appends
 * a header and then each object, and decode reads the same fields in the same order through a
 * Cursor, so a change to the layout has to be made on both sides. The Cursor checks bounds before
 * it reads and remembers the first fault, which also ends the loops in decode. The caller thus
 * gets either a whole file or one fault with its offset, never a partial file.
 */
#include "replay/codec/ghost_file.h"

#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace ghostfile {

namespace {

// The least an object record takes: two one-byte string lengths, an empty id's length byte, the skip
// step, two flags and two counts.
constexpr size_t kMinObjectBytes = 1 + 4 + 1 + 1 + 1 + 4 + 4;

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  // The lowest byte goes first whatever the host's byte order: 0x01020304 is written as 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void appendInt(std::vector<uint8_t>& out, int32_t v) { appendU32(out, static_cast<uint32_t>(v)); }
// The bit pattern is stored unchanged, so the value comes back exactly, negative zero included.
void appendFloat(std::vector<uint8_t>& out, float v) { appendU32(out, std::bit_cast<uint32_t>(v)); }
void appendBool(std::vector<uint8_t>& out, bool v) { out.push_back(v ? 1 : 0); }
void appendString(std::vector<uint8_t>& out, std::string_view s) {
  // The reader refuses lengths beyond Int32, so a longer string is cut to that limit.
  size_t n = std::min<size_t>(s.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max()));
  append7BitLength(out, static_cast<uint32_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
// Without the limit, a size beyond Int32 could turn negative in the cast, and decode rejects
// negative counts.
int32_t clampCount(size_t n) {
  return static_cast<int32_t>(std::min<size_t>(n, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

// A cursor over untrusted bytes. The first fault sticks; later reads return zero values.
class Cursor {
 public:
  // The cursor only views the bytes, so the caller's buffer has to outlive it.
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // An empty text means no fault, so fail must be given a non-empty one or the fault would not
  // stick.
  bool ok() const { return fault_.what.empty(); }
  const Fault& fault() const { return fault_; }
  size_t offset() const { return at_; }
  // Cannot wrap below zero, because each read checks the space first and at_ never passes the end.
  size_t left() const { return bytes_.size() - at_; }

  void fail(size_t at, std::string what) {
    if (ok()) fault_ = {at, std::move(what)};
  }

  // Only tests for room and does not move the cursor; the reader advances after it has taken its
  // bytes.
  bool need(size_t n, const char* what) {
    if (!ok()) return false;
    if (n > left()) {
      fail(at_, std::string("the file ends inside ") + what);
      return false;
    }
    return true;
  }

  uint32_t u32(const char* what) {
    if (!need(4, what)) return 0;
    uint32_t v = 0;
    // The cast comes before the shift because a byte promotes to a signed int, where a shift by 24
    // could reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  int32_t i32(const char* what) { return static_cast<int32_t>(u32(what)); }
  float f32(const char* what) { return std::bit_cast<float>(u32(what)); }
  bool boolean(const char* what) {
    if (!need(1, what)) return false;
    // Any non-zero byte counts as true, so a 2 is accepted and would be written back as 1.
    return bytes_[at_++] != 0;
  }

  // An element count: not negative, and that many elements of at least `each` bytes must fit in what
  // is left, checked before anyone reserves room for them.
  size_t count(const char* what, size_t each) {
    // Remembered before the read, so that a fault points at the count itself and not at the bytes
    // after it.
    size_t start = at_;
    int32_t n = i32(what);
    if (!ok()) return 0;
    if (n < 0) {
      fail(start, std::string(what) + " is negative (" + std::to_string(n) + ")");
      return 0;
    }
    // Dividing what is left avoids the overflow that multiplying the count could cause. With 900
    // bytes left and 45 per element at most 20 fit, so a count of 1000 is refused. The element
    // size must not be 0.
    if (static_cast<uint64_t>(n) > left() / each) {
      fail(start, std::string(what) + " " + std::to_string(n) + " cannot fit in the " + std::to_string(left()) +
                      " bytes left");
      return 0;
    }
    return static_cast<size_t>(n);
  }

  std::string string(const char* what) {
    if (!ok()) return {};
    size_t start = at_;
    // Five groups of 7 bits make up to 35 bits, more than 32 can hold, so the sum is kept in 64
    // bits and checked against Int32 afterwards.
    uint64_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) {
        fail(start, std::string("the length of ") + what + " runs past 5 bytes");
        return {};
      }
      if (at_ >= bytes_.size()) {
        fail(start, std::string("the file ends inside the length of ") + what);
        return {};
      }
      uint8_t b = bytes_[at_++];
      // Each byte adds 7 bits, lowest group first, and a clear top bit ends the length: AC 02
      // gives 0x2C + (2 << 7) = 300.
      length |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      fail(start, std::string("the length of ") + what + " (" + std::to_string(length) + ") is beyond Int32");
      return {};
    }
    // Has to come before the string is built, since the constructor reads that many bytes from the
    // buffer.
    if (length > left()) {
      fail(start, std::string("the length of ") + what + " (" + std::to_string(length) + ") is more than the " +
                      std::to_string(left()) + " bytes left");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(length));
    if (!isValidUtf8(s)) {
      // The cursor has not moved yet, so the offset names the first byte of the text.
      fail(at_, std::string(what) + " is not valid UTF-8");
      return {};
    }
    at_ += static_cast<size_t>(length);
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  Fault fault_;
};

// Makes no checks of its own: after a fault the remaining fields read as zero, so the caller must
// test ok() before using the sample.
Sample readSample(Cursor& c) {
  Sample s;
  s.key = c.f32("a sample key");
  s.isEnabled = c.boolean("a sample");
  for (float& v : s.position) v = c.f32("a sample position");
  for (float& v : s.scale) v = c.f32("a sample scale");
  for (float& v : s.rotation) v = c.f32("a sample rotation");
  return s;
}

}  // namespace

std::string describe(std::string_view source, const Fault& fault) {
  return std::string(source) + ": offset " + std::to_string(fault.offset) + ": " + fault.what;
}

void append7BitLength(std::vector<uint8_t>& out, uint32_t value) {
  while (value >= 0x80) {
    // The cast keeps the low 8 bits, with the top bit set to say that more follow. 300 gives AC,
    // then 02; a value of 0 skips the loop and is written as one zero byte.
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;  // a continuation byte on its own, an overlong lead (C0, C1) or past U+10FFFF (F5..FF)
    }
    // Needs i < n, which the loop guarantees, so the subtraction cannot wrap. A sequence cut off
    // by the end of the text is invalid.
    if (extra > n - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      // Each following byte adds 6 bits: E2 82 AC starts at 0x2, becomes 0x82 and ends as 0x20AC.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// objectCount is written before any object, so the caller has to follow with exactly that many
// appendObject calls.
void appendHeader(std::vector<uint8_t>& out, std::string_view name, float finishedTime, int32_t objectCount) {
  appendString(out, name);
  appendFloat(out, finishedTime);
  appendInt(out, objectCount);
}

void appendObject(std::vector<uint8_t>& out, const Object& o) {
  appendString(out, o.trackName);
  appendInt(out, o.skipStep);
  appendString(out, o.id);
  appendBool(out, o.isSkinned);
  appendBool(out, o.isBone);
  appendInt(out, clampCount(o.materials.size()));
  for (const auto& m : o.materials) appendString(out, m);
  appendInt(out, clampCount(o.samples.size()));
  // One reservation for all samples avoids repeated growth in the loop below.
  out.reserve(out.size() + o.samples.size() * kSampleBytes);
  for (const Sample& s : o.samples) {
    appendFloat(out, s.key);
    appendBool(out, s.isEnabled);
    for (float v : s.position) appendFloat(out, v);
    for (float v : s.scale) appendFloat(out, v);
    for (float v : s.rotation) appendFloat(out, v);
  }
}

std::vector<uint8_t> encode(const File& file) {
  std::vector<uint8_t> out;
  appendHeader(out, file.name, file.finishedTime, clampCount(file.objects.size()));
  for (const Object& o : file.objects) appendObject(out, o);
  return out;
}

ReadResult decode(std::span<const uint8_t> bytes) {
  Cursor c(bytes);
  File file;
  file.name = c.string("the recording name");
  file.finishedTime = c.f32("the finished time");
  size_t n = c.count("the object count", kMinObjectBytes);
  file.objects.reserve(n);
  // Stays set for the rest of the file, so a bone needs a skinned record somewhere before it, not
  // directly before it.
  bool skinnedSeen = false;
  for (size_t i = 0; i < n && c.ok(); ++i) {
    Object o;
    o.offset = c.offset();
    o.trackName = c.string("a track name");
    size_t skipAt = c.offset();
    o.skipStep = c.i32("a skip step");
    if (c.ok() && (o.skipStep < kMinSkipStep || o.skipStep > kMaxSkipStep))
      c.fail(skipAt, "skip step " + std::to_string(o.skipStep) + " is outside " + std::to_string(kMinSkipStep) +
                         ".." + std::to_string(kMaxSkipStep));
    o.id = c.string("an object id");
    size_t flagsAt = c.offset();
    o.isSkinned = c.boolean("the skinned flag");
    o.isBone = c.boolean("the bone flag");
    if (c.ok() && o.isBone && !skinnedSeen) c.fail(flagsAt, "a bone record comes before any skinned record");
    if (o.isSkinned && !o.isBone) skinnedSeen = true;
    // Even an empty path takes one length byte, hence the minimum of 1.
    size_t m = c.count("the material count", 1);
    o.materials.reserve(m);
    for (size_t k = 0; k < m && c.ok(); ++k) o.materials.push_back(c.string("a material path"));
    size_t s = c.count("the sample count", kSampleBytes);
    o.samples.reserve(s);
    // A key that repeats replaces the earlier sample where it stands; what is left must ascend.
    std::unordered_map<float, size_t> slotOfKey;
    for (size_t k = 0; k < s && c.ok(); ++k) {
      size_t at = c.offset();
      Sample sample = readSample(c);
      if (!c.ok()) break;
      // Has to come before the map lookup: NaN never equals itself, so repeated NaN keys would
      // never be found as duplicates.
      if (!std::isfinite(sample.key)) {
        c.fail(at, "sample key is not a finite number");
        break;
      }
      // Keys 1, 2, 1 leave two samples, the third replacing slot 0, while keys 1, 3, 2 fail
      // because 2 is new and below 3.
      auto [it, added] = slotOfKey.try_emplace(sample.key, o.samples.size());
      if (!added) {
        o.samples[it->second] = sample;
        continue;
      }
      if (!o.samples.empty() && !(sample.key > o.samples.back().key)) {
        c.fail(at, "sample key " + std::to_string(sample.key) + " does not ascend");
        break;
      }
      o.samples.push_back(sample);
    }
    // An object is added only when all of its fields were read without a fault.
    if (c.ok()) file.objects.push_back(std::move(o));
  }
  ReadResult r;
  if (c.ok())
    r.file = std::move(file);
  else
    r.fault = c.fault();
  return r;
}

}  // namespace ghostfile
