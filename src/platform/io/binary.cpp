/*
 * Writes values to a growing byte vector and reads them back with bounds checks. Writer methods
 * reduce numbers to unsigned integers and append them byte by byte, so the output doesn't depend
 * on the machine's byte order. Reader methods move one shared offset forward and report trouble
 * through setError. Variable-length reads put the offset back before reporting, so the message
 * points to where the bad item starts.
 */
#include "platform/io/binary.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ng {

// ---------------------------------------------------------------------------------------------------
// BinaryWriter

namespace {

// Lowest byte first: 0x12345678 is stored as 78 56 34 12. Signed callers cast to the unsigned type
// of the same width, which keeps the bits, so int16 -2 becomes FE FF.
template <typename T>
void appendLittleEndian(std::vector<uint8_t>& out, T value) {
  static_assert(std::is_unsigned_v<T>);
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void BinaryWriter::writeByte(uint8_t value) { bytes_.push_back(value); }
void BinaryWriter::writeBool(bool value) { bytes_.push_back(value ? 1 : 0); }
void BinaryWriter::writeInt16(int16_t value) { appendLittleEndian(bytes_, static_cast<uint16_t>(value)); }
void BinaryWriter::writeInt32(int32_t value) { appendLittleEndian(bytes_, static_cast<uint32_t>(value)); }
void BinaryWriter::writeInt64(int64_t value) { appendLittleEndian(bytes_, static_cast<uint64_t>(value)); }
void BinaryWriter::writeUInt32(uint32_t value) { appendLittleEndian(bytes_, value); }
// Copies the bit pattern rather than converting the number, so -0.0 and NaN payloads are kept.
void BinaryWriter::writeFloat(float value) { appendLittleEndian(bytes_, std::bit_cast<uint32_t>(value)); }
void BinaryWriter::writeDouble(double value) { appendLittleEndian(bytes_, std::bit_cast<uint64_t>(value)); }

// Sends seven bits at a time, lowest first, with the high bit marking that more follow. 300 gives
// AC 02: its low seven bits are 2C, plus 80, and 300 >> 7 is 2. Zero still takes one byte.
void BinaryWriter::write7BitLength(uint32_t value) {
  while (value >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(value));
}

void BinaryWriter::writeString(std::string_view utf8) {
  // Lengths past 2^31 cannot be read back (the reader caps them like an Int32); such a string has no
  // business in a game file, so it is cut rather than written unreadable.
  size_t length = std::min<size_t>(utf8.size(), std::numeric_limits<int32_t>::max());
  // The length counts bytes, not characters.
  write7BitLength(static_cast<uint32_t>(length));
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(length));
}

void BinaryWriter::writeBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::writeCount(size_t count) {
  // Without the limit, a count such as 3,000,000,000 would become a negative Int32, which
  // readCount rejects.
  writeInt32(static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max())));
}

// ---------------------------------------------------------------------------------------------------
// BinaryReader

BinaryReader::BinaryReader(std::span<const uint8_t> bytes, std::string source)
    : data_(bytes.data()), size_(bytes.size()), source_(std::move(source)) {}

// data_ and size_ are taken from owned_, which works only because owned_ is declared before them
// and so is initialized first.
BinaryReader::BinaryReader(std::vector<uint8_t> bytes, std::string source)
    : owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size()), source_(std::move(source)) {}

BinaryReader::BinaryReader(BinaryReader&& other) noexcept { *this = std::move(other); }

// Carries the offset and error along, so reading goes on where the other reader stopped. The
// source reader is left with no data.
BinaryReader& BinaryReader::operator=(BinaryReader&& other) noexcept {
  if (this == &other) return *this;
  // Must be worked out before owned_ is moved. Owned data has to be pointed at this object's
  // vector, while borrowed data keeps its outside pointer.
  bool ownsData = other.data_ == other.owned_.data() && !other.owned_.empty();
  owned_ = std::move(other.owned_);
  data_ = ownsData ? owned_.data() : other.data_;
  size_ = other.size_;
  offset_ = other.offset_;
  source_ = std::move(other.source_);
  error_ = std::move(other.error_);
  other.data_ = nullptr;
  other.size_ = 0;
  other.offset_ = 0;
  return *this;
}

// Keeps the first error, since later ones are usually just its results. The text uses the current
// offset_, so callers that rewind must do it before calling.
void BinaryReader::setError(std::string_view what, std::string_view detail) {
  if (!ok()) return;
  error_ = fmt::format("BinaryReader{}{}: {} at offset {}: {}", source_.empty() ? "" : " ", source_, what,
                       offset_, detail);
}

void BinaryReader::fail(std::string_view what) { setError(what, "rejected by the caller"); }

// Hands out a pointer to the next bytes and steps past them. On failure neither the offset nor
// *out changes.
bool BinaryReader::take(size_t count, const char* what, const uint8_t** out) {
  if (!ok()) return false;
  // offset_ never exceeds size_, so the subtraction cannot wrap; offset_ + count could, for a huge
  // count.
  if (count > size_ - offset_) {
    setError(what, fmt::format("needs {} bytes, {} left", count, size_ - offset_));
    return false;
  }
  *out = data_ + offset_;
  offset_ += count;
  return true;
}

template <typename T>
T BinaryReader::readLittleEndian(const char* what) {
  static_assert(std::is_unsigned_v<T>);
  const uint8_t* p = nullptr;
  if (!take(sizeof(T), what, &p)) return 0;
  T value = 0;
  // Each byte is widened to T before the shift; as a plain int, it could not be shifted into the
  // upper half of a 64-bit value.
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return value;
}

uint8_t BinaryReader::readByte() { return readLittleEndian<uint8_t>("readByte"); }

bool BinaryReader::readBool() {
  // Remembered so that the error names the bad byte's own offset, not the one after it.
  size_t at = offset_;
  uint8_t value = readLittleEndian<uint8_t>("readBool");
  if (value > 1) {
    offset_ = at;
    setError("readBool", fmt::format("byte {} is not 0 or 1", value));
    return false;
  }
  return value == 1;
}

int16_t BinaryReader::readInt16() { return static_cast<int16_t>(readLittleEndian<uint16_t>("readInt16")); }
int32_t BinaryReader::readInt32() { return static_cast<int32_t>(readLittleEndian<uint32_t>("readInt32")); }
int64_t BinaryReader::readInt64() { return static_cast<int64_t>(readLittleEndian<uint64_t>("readInt64")); }
uint32_t BinaryReader::readUInt32() { return readLittleEndian<uint32_t>("readUInt32"); }
float BinaryReader::readFloat() { return std::bit_cast<float>(readLittleEndian<uint32_t>("readFloat")); }
double BinaryReader::readDouble() { return std::bit_cast<double>(readLittleEndian<uint64_t>("readDouble")); }

// Reverses write7BitLength: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. Any failure restores the
// offset and returns 0, which is also a valid length, so callers must check ok().
uint32_t BinaryReader::read7BitLength() {
  if (!ok()) return 0;
  size_t start = offset_;
  // Five groups hold 35 bits, so a 64-bit value keeps the excess for the range check below instead
  // of losing it.
  uint64_t value = 0;
  for (int i = 0; i < 5; ++i) {
    if (offset_ >= size_) {
      offset_ = start;
      setError("read7BitLength", "the data ends inside the length");
      return 0;
    }
    uint8_t byte = data_[offset_++];
    value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        offset_ = start;
        setError("read7BitLength", fmt::format("length {} does not fit an Int32", value));
        return 0;
      }
      return static_cast<uint32_t>(value);
    }
  }
  // Reached when all five bytes have the high bit set; the limit stops a run of such bytes from
  // being followed further.
  offset_ = start;
  setError("read7BitLength", "the length runs past 5 bytes");
  return 0;
}

std::string BinaryReader::readString() {
  size_t start = offset_;
  uint32_t length = read7BitLength();
  if (!ok()) return {};
  // Checked before the string is built, so a false length cannot cause a large allocation.
  if (length > size_ - offset_) {
    offset_ = start;
    setError("readString", fmt::format("length {} is more than the {} bytes left", length, size_ - start));
    return {};
  }
  std::string value(reinterpret_cast<const char*>(data_ + offset_), length);
  offset_ += length;
  return value;
}

std::vector<uint8_t> BinaryReader::readBytes(size_t count) {
  const uint8_t* p = nullptr;
  if (!take(count, "readBytes", &p)) return {};
  return std::vector<uint8_t>(p, p + count);
}

// With 4000 bytes left and 8 per element, at most 500 fit, so a count of 1000 fails. A size of 0
// is treated as 1, which avoids dividing by zero and still limits the count to the bytes left.
bool BinaryReader::checkCount(uint64_t count, size_t bytesPerElement) {
  if (!ok()) return false;
  uint64_t left = size_ - offset_;
  uint64_t each = bytesPerElement == 0 ? 1 : bytesPerElement;
  // Divided rather than multiplied, so a huge count cannot overflow into a small product.
  if (count > left / each) {
    setError("checkCount",
             fmt::format("{} elements of at least {} bytes do not fit in the {} bytes left", count, each, left));
    return false;
  }
  return true;
}

size_t BinaryReader::readCount(size_t minBytesPerElement) {
  size_t start = offset_;
  int32_t count = readInt32();
  if (!ok()) return 0;
  // Must come before the cast to unsigned, where -1 would turn into an enormous count.
  if (count < 0) {
    offset_ = start;
    setError("readCount", fmt::format("negative count {}", count));
    return 0;
  }
  // An error from here gives the offset just after the four count bytes, where the elements would
  // start.
  if (!checkCount(static_cast<uint64_t>(count), minBytesPerElement)) return 0;
  return static_cast<size_t>(count);
}

}  // namespace ng
