#pragma once
// Little-endian binary writer and reader for the game's own file formats (replays, ghosts, caches).
//
// Strings are a byte count in 7-bit groups (low group first, high bit set when another byte follows)
// and then that many UTF-8 bytes. Counts of elements are written as Int32 (writeCount / readCount).
//
// The reader is meant for untrusted bytes: its error is sticky, every count and length is checked
// against the bytes that remain before anything is allocated, and after the first error every read
// returns a zero value without touching the buffer. A caller can read a whole record and check ok()
// once at the end.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ng {

class BinaryWriter {
 public:
  void writeByte(uint8_t value);
  void writeBool(bool value);
  void writeInt16(int16_t value);
  void writeInt32(int32_t value);
  void writeInt64(int64_t value);
  void writeUInt32(uint32_t value);
  void writeFloat(float value);
  void writeDouble(double value);
  void writeString(std::string_view utf8);
  // Raw bytes, no length in front.
  void writeBytes(std::span<const uint8_t> bytes);
  // An element count, as the reader's readCount expects it.
  void writeCount(size_t count);
  // The 7-bit variable-length number used in front of strings.
  void write7BitLength(uint32_t value);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

class BinaryReader {
 public:
  // Reads bytes it does not own: they must outlive the reader. `source` names the data in error texts
  // (usually a file name).
  explicit BinaryReader(std::span<const uint8_t> bytes, std::string source = {});
  // Reads bytes it owns.
  explicit BinaryReader(std::vector<uint8_t> bytes, std::string source = {});
  BinaryReader(BinaryReader&& other) noexcept;
  BinaryReader& operator=(BinaryReader&& other) noexcept;
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  uint8_t readByte();
  // Only 0 and 1 are accepted: any other byte means the data is not what the caller thinks it is.
  bool readBool();
  int16_t readInt16();
  int32_t readInt32();
  int64_t readInt64();
  uint32_t readUInt32();
  float readFloat();
  double readDouble();
  std::string readString();
  // Exactly `count` raw bytes, or an empty vector and an error when fewer remain.
  std::vector<uint8_t> readBytes(size_t count);
  uint32_t read7BitLength();

  // Reads an Int32 element count and checks it with checkCount: 0 on error, so a loop over it simply
  // does not run. `minBytesPerElement` is the least each element takes in the data (1 for strings,
  // which carry at least their length byte).
  size_t readCount(size_t minBytesPerElement);
  // False (and an error) when `count` elements of at least `bytesPerElement` bytes cannot fit in what
  // remains. Call it before reserving or resizing anything from a count read from the data.
  bool checkCount(uint64_t count, size_t bytesPerElement);

  // Sets the sticky error from outside (a caller that finds a bad value in otherwise good bytes).
  void fail(std::string_view what);

  bool ok() const { return error_.empty(); }
  // Empty while ok; else names the source, the read and the offset where it failed.
  const std::string& error() const { return error_; }
  size_t offset() const { return offset_; }
  size_t size() const { return size_; }
  size_t remaining() const { return ok() ? size_ - offset_ : 0; }

 private:
  bool take(size_t count, const char* what, const uint8_t** out);
  void setError(std::string_view what, std::string_view detail);
  template <typename T>
  T readLittleEndian(const char* what);

  std::vector<uint8_t> owned_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t offset_ = 0;
  std::string source_;
  std::string error_;
};

}  // namespace ng
