/*
 * Checks how image buffers are told apart by their leading header word and how wrapped pictures
 * are restored. JM::decode returns the very buffer it was given when it restores nothing and a new
 * one when it unwraps a container, in both cases at position 0. The default container has a
 * big-endian length at byte 4 and the scrambled picture from byte 8 on. The restoring step is
 * static state, so a test that swaps it must put it back.
 */
#include "core/web/jm.h"

#include <gtest/gtest.h>

#include "platform/image_codec.h"

namespace lumivale {
namespace {

platform::Bytes pngFile() {
  platform::Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255}};
  return platform::encodePng(image).value();
}

platform::Bytes withHeader(uint32_t header, platform::Bytes rest = {1, 2, 3, 4}) {
  // Makes room for the header in front, so the default rest gives an eight-byte buffer.
  rest.insert(rest.begin(), 4, 0);
  platform::storeBigEndian32(rest.data(), header);
  return rest;
}

TEST(JmTest, OnlyTheTwoScrambledKindsAreContainers) {
  struct Case {
    platform::Bytes bytes;
    bool container;
  } cases[] = {
      {pngFile(), false},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, false},  // JPEG
      {withHeader(AJPGData::HEADER_ALPHA), false},
      {withHeader(AJPGData::HEADER_OPAQUE), false},
      {withHeader(AJPGData::HEADER_PNG8), false},
      {withHeader(AJPGData::HEADER_XXXS), true},
      {withHeader(AJPGData::HEADER_XXXX), true},
      {{0x1F, 0xEA, 0xBC}, false},  // shorter than a header
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(JM::isContainer(c.bytes), c.container) << c.bytes.size();
}

TEST(JmTest, PlainFilesAndTheUnrestoredKindComeBackAsTheSameBufferAtZero) {
  // HEADER_XXXS counts as a container in the test above and is still returned unchanged, so a true
  // isContainer does not promise that decode restores anything.
  for (auto bytes : {pngFile(), withHeader(AJPGData::HEADER_XXXS), withHeader(AJPGData::HEADER_ALPHA)}) {
    auto source = std::make_shared<ByteBuffer>(bytes);
    ASSERT_TRUE(source->seek(bytes.size()));  // already read to its end
    auto result = JM::decode(source);
    EXPECT_EQ(result, source);
    EXPECT_EQ(result->position(), 0u);
    EXPECT_EQ(result->bytes(), bytes);
  }
}

TEST(JmTest, RestorableContainerGivesBackThePictureItWraps) {
  const auto png = pngFile();
  auto source = std::make_shared<ByteBuffer>(JM::wrapDefault(png));
  // Leaves the position inside the length field; decode must work from the start of the buffer all
  // the same.
  ASSERT_TRUE(source->seek(6));
  auto result = JM::decode(source);
  ASSERT_NE(result, source);
  EXPECT_EQ(result->position(), 0u);
  EXPECT_EQ(result->bytes(), png);
  EXPECT_TRUE(platform::decodeImage(result->bytes()));
  // The scrambled bytes are not the picture's.
  EXPECT_NE(platform::Bytes(source->bytes().begin() + 8, source->bytes().end()), png);
}

TEST(JmTest, BrokenContainersFailInsteadOfReadingPastTheirEnd) {
  auto wrapped = JM::wrapDefault(pngFile());
  platform::Bytes cut(wrapped.begin(), wrapped.end() - 1);
  platform::Bytes lying = wrapped;
  platform::storeBigEndian32(lying.data() + 4, 0xFFFFFFF0u);
  // In turn: the last byte missing, a length near 4 GiB, an end two bytes into the length field,
  // half a header, and nothing at all. Empty input throws here, although isContainer just answers
  // false for it.
  const platform::Bytes cases[] = {cut, lying, withHeader(AJPGData::HEADER_XXXX, {0, 0}), {0x1F, 0xEA}, {}};
  for (const auto& bytes : cases)
    EXPECT_THROW(JM::decode(std::make_shared<ByteBuffer>(bytes)), JM::Failure) << bytes.size();
}

TEST(JmTest, RestoreStepIsReplaceable) {
  // The restorer gets the whole container, header included, so it skips 4 bytes to reach {7, 8}.
  // After the reset the same six bytes fail again, being too short for the default layout.
  JM::setRestorer([](platform::ByteView container) { return platform::Bytes(container.begin() + 4, container.end()); });
  auto result = JM::decode(std::make_shared<ByteBuffer>(withHeader(AJPGData::HEADER_XXXX, {7, 8})));
  JM::resetRestorer();
  EXPECT_EQ(result->bytes(), (platform::Bytes{7, 8}));
  EXPECT_THROW(JM::decode(std::make_shared<ByteBuffer>(withHeader(AJPGData::HEADER_XXXX, {7, 8}))), JM::Failure);
}

}  // namespace
}  // namespace lumivale
