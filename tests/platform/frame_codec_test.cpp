/*
 * Fixes the bytes of a frame: a four-byte big-endian length, then a record in Protocol Buffers
 * encoding with cmd as field 1 and body as field 2. encodeFrame builds the whole frame, while
 * decodeMsgData takes the record alone, so the head must be cut off first. The length counts the
 * record without the head. The last test covers ByteReader, which reads big-endian numbers from a
 * view and leaves its position alone when too few bytes remain.
 */
#include "platform/frame_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace lumivale::platform {
namespace {

// Lets the tables mix numbers and characters without a cast on each; a value outside 0 to 255
// would lose its upper bits.
Bytes bytes(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(FrameCodec, EncodesHeadThenCmdThenBody) {
  struct Case {
    std::string cmd, body;
    Bytes wire;
  };
  // A tag is the field number times 8 plus the wire type, 2 for text: 0x0A is field 1 and 0x12
  // field 2. In the first case each field takes tag, length and two characters, so the head says
  // 8.
  const Case cases[] = {
      {"bz", "{}", bytes({0, 0, 0, 8, 0x0A, 2, 'b', 'z', 0x12, 2, '{', '}'})},
      // Empty fields are left out, so an empty body adds nothing.
      {"ae", "", bytes({0, 0, 0, 4, 0x0A, 2, 'a', 'e'})},
      {"", "", bytes({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    auto frame = encodeFrame(c.cmd, c.body);
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(*frame, c.wire) << c.cmd;
  }
}

TEST(FrameCodec, LongBodyUsesMultiByteLengths) {
  const std::string body(300, 'x');
  auto frame = encodeFrame("ca", body);
  ASSERT_TRUE(frame);
  // 4 head + 4 cmd + tag + varint 300 (0xAC 0x02) + body
  ASSERT_EQ(frame->size(), 4u + 4u + 1u + 2u + 300u);
  // The head says 307, the 311 bytes of the frame less its own four.
  EXPECT_EQ(readFrameLength(std::span<const std::uint8_t, 4>(frame->data(), 4)), 4 + 1 + 2 + 300);
  EXPECT_EQ((*frame)[8], 0x12);
  // 300 is 2 * 128 + 44. The low seven bits (0x2C) go first with the top bit set to say more
  // follows, giving 0xAC, and then the 2.
  EXPECT_EQ((*frame)[9], 0xAC);
  EXPECT_EQ((*frame)[10], 0x02);
}

TEST(FrameCodec, HeadLengthIsSignedBigEndian) {
  struct Case {
    std::array<std::uint8_t, 4> head;
    std::int32_t length;
  };
  // A negative length is returned as it stands, so refusing it is left to the caller.
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},
      {{0, 0, 1, 0}, 256},
      {{0x12, 0x34, 0x56, 0x78}, 0x12345678},
      {{0x7F, 0xFF, 0xFF, 0xFF}, INT32_MAX},
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {{0x80, 0, 0, 0}, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(readFrameLength(c.head), c.length);
}

TEST(FrameCodec, DecodeRoundTripsChineseText) {
  const std::string body = R"({"msg":"你好，世界","n":1})";
  auto frame = encodeFrame("im", body);
  ASSERT_TRUE(frame);
  auto record = decodeMsgData(ByteView(*frame).subspan(kFrameHeadBytes));
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(*record, (MsgData{"im", body}));
}

TEST(FrameCodec, DecodeTakesFieldsInAnyOrderAndSkipsUnknownOnes) {
  const Bytes record = bytes({
      0x18, 0x96, 0x01,                          // field 3, varint 150
      0x12, 2, '{', '}',                         // body
      0x21, 1, 2, 3, 4, 5, 6, 7, 8,              // field 4, fixed64
      0x2A, 3, 'x', 'y', 'z',                    // field 5, length-delimited
      0x0A, 2, 'b', 'c',                         // cmd after body
      0x35, 9, 9, 9, 9,                          // field 6, fixed32
      0x08, 0x05,                                // field 1 as a varint: not the text field
      0x3B, 0x08, 0x01, 0x43, 0x44, 0x3C,        // field 7, a group holding a group
  });
  auto decoded = decodeMsgData(record);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(*decoded, (MsgData{"bc", "{}"}));
}

TEST(FrameCodec, LastOfRepeatedFieldsWins) {
  auto decoded = decodeMsgData(bytes({0x0A, 1, 'a', 0x0A, 1, 'b'}));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->cmd, "b");
  // A field that never came is left as empty text, which is also how an empty body, left out when
  // encoding, reads back.
  EXPECT_EQ(decoded->body, "");
}

TEST(FrameCodec, MalformedRecordsFail) {
  // The empty record fails here, although encodeFrame accepts two empty texts and produces just
  // such a frame. In the group case 0x44 ends group 8 while 7 is the open one.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty (a frame of length 0)", {}},
      {"length past the end", bytes({0x0A, 5, 'b', 'z'})},
      {"truncated varint", bytes({0x18, 0x96})},
      {"wire type 7", bytes({0x0F, 0})},
      {"field number 0", bytes({0x02, 0})},
      {"end group without start", bytes({0x0C})},
      {"group ended by another field", bytes({0x3B, 0x08, 0x01, 0x44})},
      {"group never ended", bytes({0x3B, 0x08, 0x01})},
      {"tag beyond 32 bits", bytes({0x82, 0x80, 0x80, 0x80, 0x80, 0x01, 0x00})},
      {"varint of eleven bytes", bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"cmd not UTF-8", bytes({0x0A, 2, 0xFF, 0xFE})},
      {"body not UTF-8", bytes({0x12, 1, 0xC0})},
  };
  for (const auto& [name, record] : cases) {
    auto decoded = decodeMsgData(record);
    EXPECT_FALSE(decoded) << name;
    EXPECT_FALSE(decoded.error().empty()) << name;
  }
}

TEST(FrameCodec, EncodeRefusesTextThatIsNotUtf8) {
  EXPECT_FALSE(encodeFrame("b\xFF", "{}"));
  EXPECT_FALSE(encodeFrame("bz", "{\"a\":\"\xED\xA0\x80\"}")) << "a UTF-16 surrogate";
  // C1 BF would spell 0x7F in two bytes, and UTF-8 allows only the shortest form.
  EXPECT_FALSE(encodeFrame("bz", "\xC1\xBF")) << "an overlong form";
}

TEST(ByteReader, ReadsBigEndianAndStopsAtTheEnd) {
  const Bytes data = bytes({0x0F, 0xEA, 0xBC, 0xDE, 0xFF, 0xFE, 0x01});
  ByteReader reader(data);
  EXPECT_EQ(reader.readU32(), 0x0FEABCDEu);
  EXPECT_EQ(reader.readU16(), 0xFFFE);
  EXPECT_EQ(reader.remaining(), 1u);
  EXPECT_EQ(reader.readI32(), std::nullopt);
  // Six of seven bytes are used, so a four-byte read fails; the single byte can still be read
  // because the position stayed at 6.
  EXPECT_EQ(reader.position(), 6u) << "a failed read does not move";
  EXPECT_EQ(reader.readU8(), 0x01);
  EXPECT_EQ(reader.readU8(), std::nullopt);

  EXPECT_TRUE(reader.seek(4));
  EXPECT_EQ(reader.readI32(), std::nullopt);
  EXPECT_EQ(reader.readU16(), 0xFFFE);
  // The data has seven bytes, so 8 lies past the end.
  EXPECT_FALSE(reader.seek(8));
  EXPECT_TRUE(reader.seek(0));
  EXPECT_EQ(reader.readI32(), 0x0FEABCDE);
  auto rest = reader.readBytes(3);
  ASSERT_TRUE(rest);
  // The bytes aren't copied, so the data must outlive what readBytes returns.
  EXPECT_EQ(rest->data(), data.data() + 4) << "views share the caller's bytes";
  EXPECT_EQ(reader.readBytes(1), std::nullopt);

  ByteReader negative(data);
  negative.seek(3);
  // From offset 3 the bytes are DE FF FE 01; the top bit is set, so the signed value is negative.
  EXPECT_EQ(negative.readI32(), static_cast<std::int32_t>(0xDEFFFE01u));
}

}  // namespace
}  // namespace lumivale::platform
