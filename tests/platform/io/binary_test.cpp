/*
 * Checks BinaryWriter and BinaryReader against each other, against fixed byte sequences and
 * against damaged input. Most tests are tables whose rows hold the bytes or a writing lambda, a
 * reading lambda and what to expect, run by one loop. A reader carries its own error state: the
 * first failure is kept, remaining() drops to 0 and later reads give zero values, so ok() can be
 * checked once after a series of reads. For damaged input an AllocationWatch also measures the
 * largest allocation made during the read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "allocation_watch.h"
#include "platform/io/binary.h"

namespace {

struct RoundTrip {
  const char* name;
  std::function<void(ng::BinaryWriter&)> write;
  // Has to consume exactly what write produced, because the loop expects nothing to remain.
  std::function<void(ng::BinaryReader&)> readAndCheck;
  // Checked apart from the values, since a writer and a reader that shared a wrong width would
  // still round trip.
  size_t encodedSize;
};

TEST(BinaryReaderWriter, EveryTypeRoundTripsLittleEndian) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Sizes are the sum of the parts. The string row has a length byte, 12 bytes of UTF-8 (ß takes 2
  // and the motorcycle 4) and the length byte of the second, zero-length string. The count row is
  // a 4-byte count plus two 2-byte values.
  const std::vector<RoundTrip> cases = {
      {"byte", [](auto& w) { w.writeByte(0xAB); }, [](auto& r) { EXPECT_EQ(r.readByte(), 0xAB); }, 1},
      {"bool", [](auto& w) { w.writeBool(true); w.writeBool(false); },
       [](auto& r) { EXPECT_TRUE(r.readBool()); EXPECT_FALSE(r.readBool()); }, 2},
      {"int16", [](auto& w) { w.writeInt16(-2); w.writeInt16(std::numeric_limits<int16_t>::min()); },
       [](auto& r) { EXPECT_EQ(r.readInt16(), -2); EXPECT_EQ(r.readInt16(), std::numeric_limits<int16_t>::min()); }, 4},
      {"int32", [](auto& w) { w.writeInt32(std::numeric_limits<int32_t>::min()); w.writeInt32(123456789); },
       [](auto& r) { EXPECT_EQ(r.readInt32(), std::numeric_limits<int32_t>::min()); EXPECT_EQ(r.readInt32(), 123456789); }, 8},
      {"int64", [](auto& w) { w.writeInt64(std::numeric_limits<int64_t>::min()); w.writeInt64(-1); },
       [](auto& r) { EXPECT_EQ(r.readInt64(), std::numeric_limits<int64_t>::min()); EXPECT_EQ(r.readInt64(), -1); }, 16},
      {"uint32", [](auto& w) { w.writeUInt32(0xFFFFFFFFu); }, [](auto& r) { EXPECT_EQ(r.readUInt32(), 0xFFFFFFFFu); }, 4},
      {"float", [nan](auto& w) { w.writeFloat(-1.5f); w.writeFloat(std::numeric_limits<float>::denorm_min()); w.writeFloat(nan); },
       [](auto& r) {
         EXPECT_EQ(r.readFloat(), -1.5f);
         EXPECT_EQ(r.readFloat(), std::numeric_limits<float>::denorm_min());
         // NaN is unequal to itself, so an equality check would fail even on a correct round trip.
         EXPECT_TRUE(std::isnan(r.readFloat()));
       }, 12},
      {"double", [](auto& w) { w.writeDouble(3.141592653589793); w.writeDouble(-std::numeric_limits<double>::infinity()); },
       [](auto& r) { EXPECT_EQ(r.readDouble(), 3.141592653589793); EXPECT_EQ(r.readDouble(), -std::numeric_limits<double>::infinity()); }, 16},
      {"string", [](auto& w) { w.writeString("Straße 🏍"); w.writeString(""); },
       [](auto& r) { EXPECT_EQ(r.readString(), "Straße 🏍"); EXPECT_EQ(r.readString(), ""); }, 1 + 12 + 1},
      {"bytes", [](auto& w) { w.writeBytes(std::vector<uint8_t>{1, 2, 3}); },
       [](auto& r) { EXPECT_EQ(r.readBytes(3), (std::vector<uint8_t>{1, 2, 3})); }, 3},
      {"count", [](auto& w) { w.writeCount(2); w.writeInt16(7); w.writeInt16(8); },
       [](auto& r) { ASSERT_EQ(r.readCount(2), 2u); EXPECT_EQ(r.readInt16(), 7); EXPECT_EQ(r.readInt16(), 8); }, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ng::BinaryWriter writer;
    c.write(writer);
    EXPECT_EQ(writer.size(), c.encodedSize);
    ng::BinaryReader reader(writer.bytes());
    c.readAndCheck(reader);
    EXPECT_TRUE(reader.ok()) << reader.error();
    EXPECT_EQ(reader.remaining(), 0u);
  }
}

TEST(BinaryReaderWriter, ByteOrderIsLittleEndian) {
  ng::BinaryWriter writer;
  writer.writeInt32(0x01020304);
  // 0xA1B2 is above the largest int16, so the cast yields a negative value with the same bits.
  writer.writeInt16(static_cast<int16_t>(0xA1B2));
  writer.writeFloat(1.0f);
  // The int comes out as 04 03 02 01, the short as B2 A1, and 1.0f, whose bits are 0x3F800000, as
  // 00 00 80 3F.
  EXPECT_EQ(writer.bytes(), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xB2, 0xA1, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(BinaryReaderWriter, StringLengthUses7BitGroups) {
  struct Case {
    size_t length;
    std::vector<uint8_t> header;
  };
  // Each header byte carries 7 bits, lowest group first, and its top bit says that another byte
  // follows. 127 fits in one byte, 128 becomes 0x80 0x01, and 16384, which is 128 * 128, is the
  // first length to need three. The rows sit on both sides of each step.
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    // A different last character exposes a string that was cut short or shifted, which a run of
    // equal characters would hide.
    if (!text.empty()) text.back() = 'y';
    ng::BinaryWriter writer;
    writer.writeString(text);
    // Fatal on purpose: the comparison below walks the whole header and would run past the end of
    // a shorter buffer.
    ASSERT_EQ(writer.size(), c.header.size() + c.length);
    EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), writer.bytes().begin()));
    ng::BinaryReader reader(writer.bytes());
    EXPECT_EQ(reader.readString(), text);
    EXPECT_TRUE(reader.ok()) << reader.error();
  }
}

TEST(BinaryReaderWriter, OwningReaderKeepsWorkingAfterMove) {
  ng::BinaryWriter writer;
  writer.writeInt32(41);
  writer.writeString("after the move");
  ng::BinaryReader first(writer.take(), "ghost.bin");
  EXPECT_EQ(first.readInt32(), 41);
  // The move happens part way through, so the read position must travel with the bytes. The string
  // then reads from storage that second owns, and nothing may still refer to first.
  ng::BinaryReader second(std::move(first));
  EXPECT_EQ(second.readString(), "after the move");
  EXPECT_TRUE(second.ok()) << second.error();
}

struct Corrupt {
  const char* name;
  std::vector<uint8_t> bytes;
  std::function<void(ng::BinaryReader&)> read;
  // The operation the error must name, which can be an inner check: a huge count passed through
  // readCount(4) is reported by checkCount.
  const char* errorNames;
};

TEST(BinaryReaderWriter, TruncatedOrCorruptDataFailsCleanlyWithoutAllocating) {
  // The length rows probe the limit of a signed 32-bit value: four 0xFF bytes and 0x07 decode to
  // 2^31 - 1, which is accepted as a length and fails for lack of data, while 0x0F as the fifth
  // byte gives 2^32 - 1 and fails in the decoding. The huge count is also 2^31 - 1, with 4 bytes
  // left to hold its elements.
  const std::vector<Corrupt> cases = {
      {"truncated int32", {1, 2, 3}, [](auto& r) { r.readInt32(); }, "readInt32"},
      {"truncated double", {1, 2, 3, 4, 5, 6, 7}, [](auto& r) { r.readDouble(); }, "readDouble"},
      {"string claiming 2 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a', 'b', 'c'}, [](auto& r) { r.readString(); }, "readString"},
      {"string a byte short", {0x04, 'a', 'b', 'c'}, [](auto& r) { r.readString(); }, "readString"},
      {"length past 5 bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 'a'}, [](auto& r) { r.readString(); }, "read7BitLength"},
      {"length past Int32", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, [](auto& r) { r.readString(); }, "read7BitLength"},
      {"length cut short", {0x80, 0x80}, [](auto& r) { r.readString(); }, "read7BitLength"},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, [](auto& r) { r.readCount(4); }, "checkCount"},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, [](auto& r) { r.readCount(1); }, "readCount"},
      // 8 * (2^61 + 1) wraps to 8, which a multiplying check would let through.
      {"count that overflows a product", std::vector<uint8_t>(16, 0),
       [](auto& r) { r.checkCount((uint64_t{1} << 61) + 1, 8); }, "checkCount"},
      {"raw bytes past the end", {1, 2}, [](auto& r) { r.readBytes(size_t{1} << 40); }, "readBytes"},
      {"bool that is not 0 or 1", {0x02}, [](auto& r) { r.readBool(); }, "readBool"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ng::BinaryReader reader(std::span<const uint8_t>(c.bytes), "replay.bin");
    size_t largest = 0;
    {
      // The watch covers the read alone, because the test's own strings and messages would count
      // as well. The result is copied out before the watch ends.
      ngtest::AllocationWatch watch;
      c.read(reader);
      largest = watch.largest();
    }
    EXPECT_FALSE(reader.ok());
    EXPECT_NE(reader.error().find(c.errorNames), std::string::npos) << reader.error();
    EXPECT_NE(reader.error().find("replay.bin"), std::string::npos) << reader.error();
    EXPECT_NE(reader.error().find("offset"), std::string::npos) << reader.error();
    // The error text itself is the only thing allocated.
    EXPECT_LT(largest, 512u);
    // A failure gives up the unread bytes too: asking for 2^40 bytes from two leaves 0, not 2.
    EXPECT_EQ(reader.remaining(), 0u);
  }
}

TEST(BinaryReaderWriter, ReadsAfterAnErrorReturnZeroAndKeepTheFirstError) {
  ng::BinaryWriter writer;
  writer.writeInt16(5);
  writer.writeString("still here");
  writer.writeDouble(2.5);
  ng::BinaryReader reader(writer.bytes());
  EXPECT_EQ(reader.readInt16(), 5);
  // Fails on purpose: after the short, 19 bytes are left (1 + 10 for the string, 8 for the
  // double), too few for 1000 elements of one byte.
  EXPECT_FALSE(reader.checkCount(1000, 1));
  const std::string first = reader.error();
  ASSERT_FALSE(first.empty());

  // Valid data still follows in the buffer, so zeros from here on show that the error blocks the
  // reads, not that the bytes ran out.
  EXPECT_EQ(reader.readByte(), 0);
  EXPECT_FALSE(reader.readBool());
  EXPECT_EQ(reader.readInt16(), 0);
  EXPECT_EQ(reader.readInt32(), 0);
  EXPECT_EQ(reader.readInt64(), 0);
  EXPECT_EQ(reader.readUInt32(), 0u);
  EXPECT_EQ(reader.readFloat(), 0.0f);
  EXPECT_EQ(reader.readDouble(), 0.0);
  EXPECT_EQ(reader.readString(), "");
  EXPECT_TRUE(reader.readBytes(1).empty());
  EXPECT_EQ(reader.readCount(1), 0u);
  EXPECT_EQ(reader.remaining(), 0u);
  // None of the reads after the failure may replace the message, which would hide where the
  // trouble began.
  EXPECT_EQ(reader.error(), first);
}

TEST(BinaryReaderWriter, EmptyInputIsAnErrorNotACrash) {
  ng::BinaryReader reader(std::span<const uint8_t>{});
  // Even a zero-length string starts with a length byte. The result looks like a real empty
  // string, so only ok() tells the two apart.
  EXPECT_EQ(reader.readString(), "");
  EXPECT_FALSE(reader.ok());
}

}  // namespace
