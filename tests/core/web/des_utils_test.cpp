/*
 * Checks DES-CBC text encoding against fixed reference ciphertexts, the choice between given and
 * configured key and vector, the handling of byte order marks and the failures on malformed input.
 * The fixture puts a known key and vector into GlobalVars before each test and the offline
 * settings after it, because that state is shared. A test may therefore apply other settings
 * midway without upsetting the next.
 */
#include "core/web/des_utils.h"

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/web/global_vars.h"
#include "support/offline.h"

namespace lumivale {
namespace {

class DesUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientSettings settings;
    settings.desKey = "20161108";
    settings.desIv = "lumiv4le";
    GlobalVars::apply(settings);
  }
  void TearDown() override { GlobalVars::apply(testing::offlineSettings()); }
};

// Reference ciphertexts made with another DES-CBC/PKCS7 implementation under the same key and vector.
TEST_F(DesUtilsTest, EncodesLikeTheServerAndDecodesBack) {
  struct Case {
    std::string plain;
    std::string encoded;
  } cases[] = {
      {"", "sGQnE3GdIkg="},                         // one block of padding, 12 characters
      {"12345678", "qTgq5gGIZ5YVtAblbtt71A=="},     // 8 bytes: two blocks, 24 characters
      {"房间布局", "gnxjMvfE4i6SwwxIFCVGYQ=="},     // 12 bytes of UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DESUtils::Encode(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(DESUtils::Decode(c.encoded), c.plain) << c.encoded;
  }
  EXPECT_EQ(DESUtils::Encode("").size(), 12u);
  EXPECT_EQ(DESUtils::Encode("12345678").size(), 24u);
}

TEST_F(DesUtilsTest, SettingsDecideKeyAndVectorUnlessGiven) {
  const std::string layout = R"({"obj_list":[{"sp_id":"mo1","pos_x":"1.5"}],"name":"小屋"})";
  const std::string withDefaults = DESUtils::Encode(layout);
  EXPECT_EQ(DESUtils::Encode(layout, "20161108", "lumiv4le"), withDefaults);
  EXPECT_NE(DESUtils::Encode(layout, "87654321"), withDefaults);
  EXPECT_EQ(DESUtils::Decode(DESUtils::Encode(layout, "87654321", "abcdefgh"), "87654321", "abcdefgh"), layout);

  ClientSettings other;
  other.desKey = "11223344";
  other.desIv = "00000000";
  // Applied after withDefaults was made, so a key or vector cached at first use would give the
  // same text again and fail the next check.
  GlobalVars::apply(other);
  EXPECT_NE(DESUtils::Encode(layout), withDefaults);
  EXPECT_EQ(DESUtils::Decode(DESUtils::Encode(layout)), layout);
}

TEST_F(DesUtilsTest, ByteOrderMarkDecidesTheEncoding) {
  struct Case {
    // Strings with zero bytes carry their length, since a bare literal would end at the first one.
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark, so it has to be tried first: read
    // as UTF-16, those bytes would give NUL, {, NUL.
    std::string plainBytes;
    std::string text;
  } cases[] = {
      {"\xEF\xBB\xBF{}", "{}"},
      {std::string("\xFF\xFE{\0\x3F\x62}\0", 8), "{房}"},          // UTF-16 little-endian
      {std::string("\xFE\xFF\0{\x62\x3F\0}", 8), "{房}"},          // UTF-16 big-endian
      {std::string("\xFF\xFE\0\0{\0\0\0", 8), "{"},               // UTF-32 little-endian
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
  };
  for (const auto& c : cases) EXPECT_EQ(DESUtils::Decode(DESUtils::Encode(c.plainBytes)), c.text);
}

TEST_F(DesUtilsTest, BadInputRaisesAFailure) {
  const std::string good = DESUtils::Encode("room");
  // The second entry is the first block of the "12345678" ciphertext above. It decrypts to that
  // text, whose last byte '8' is 56, not a pad length from 1 to 8. The empty string fails because
  // even empty text encodes to one block.
  const char* bad[] = {
      "not base64!",
      "qTgq5gGIZ5Y=",  // base64 of 8 bytes that do not unpad
      "AAAA",          // 3 bytes: not whole blocks
      "",
  };
  for (const char* text : bad) EXPECT_THROW(DESUtils::Decode(text), DESUtils::Failure) << text;
  EXPECT_THROW(DESUtils::Decode(good, "short"), DESUtils::Failure);
  EXPECT_THROW(DESUtils::Encode("room", std::nullopt, "123456789"), DESUtils::Failure);
}

}  // namespace
}  // namespace lumivale
