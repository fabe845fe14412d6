/*
 * Checks DES in CBC mode with PKCS7 padding, and Base64, first against fixed reference values and
 * then by going back to the plain text. The reference cases chain the two: encrypt, encode,
 * decode, decrypt. The functions return either a value or an error text, so the tests look at
 * success before they read the bytes. Most cipher cases share one key and IV; the remaining tests
 * go through the inputs that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base64.h"
#include "platform/des_cipher.h"

namespace lumivale::platform {
namespace {

// Takes two digits at a time, so "0102" becomes the bytes 1 and 2. A last odd digit is dropped,
// and a pair that doesn't start with a hex digit makes std::stoi throw.
Bytes hex(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::string str(const Bytes& b) { return {b.begin(), b.end()}; }

// The settings are ASCII texts; these stand in for them.
const ByteView kKey = asBytes("12345678");
// A view of a string literal, which lives as long as the program, so it stays valid for all the
// tests.
const ByteView kIv = asBytes("abcd1234");

TEST(DesCipher, MatchesThePublishedCbcExample) {
  // FIPS 81 CBC example; the fourth block is this cipher's PKCS7 padding.
  auto cipher = desCbcEncrypt(asBytes("Now is the time for all "), hex("0123456789abcdef"), hex("1234567890abcdef"));
  ASSERT_TRUE(cipher) << cipher.error();
  // The text is 24 bytes, three full blocks; padding adds a fourth. Only the first 24 bytes are
  // compared with the example.
  ASSERT_EQ(cipher->size(), 32u);
  EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 24), hex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"));
}

TEST(DesCipher, EncodedFormsMatchTheServersCipher) {
  // Reference values from `openssl enc -des-cbc` with the same key and IV.
  struct Case {
    std::string plain;
    std::string encoded;
  };
  // The plain texts are 0, 8 and 23 bytes long. The last, with three bytes for each Chinese
  // character, needs one byte of padding: 24 bytes, hence 32 characters with no "=" at the end.
  const Case cases[] = {
      {"", "asS2jqYJrUo="},
      {"12345678", "Mpqu3YcH3YLXQouxF04WYA=="},
      {R"({"name":"小屋","x":1})", "3iBttmGDkrOY6qOdwwmc/uQ5FBa5hhXu"},
  };
  for (const Case& c : cases) {
    auto cipher = desCbcEncrypt(asBytes(c.plain), kKey, kIv);
    ASSERT_TRUE(cipher);
    const std::string encoded = base64Encode(*cipher);
    EXPECT_EQ(encoded, c.encoded) << c.plain;
    auto decoded = base64Decode(encoded);
    ASSERT_TRUE(decoded);
    auto plain = desCbcDecrypt(*decoded, kKey, kIv);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(str(*plain), c.plain);
  }
  // Empty text: one block of padding, 12 characters; 8 bytes: two blocks, 24 characters.
  EXPECT_EQ(base64Encode(desCbcEncrypt({}, kKey, kIv).value()).size(), 12u);
  EXPECT_EQ(base64Encode(desCbcEncrypt(asBytes("abcdefgh"), kKey, kIv).value()).size(), 24u);
}

TEST(DesCipher, ChineseTextRoundTrips) {
  const std::string text = "房间布局：沙发、桌子和两把椅子。🙂";
  auto cipher = desCbcEncrypt(asBytes(text), kKey, kIv);
  ASSERT_TRUE(cipher);
  // PKCS7 adds 1 to 8 bytes, never none: a text of 16 bytes would give 24, one of 17 bytes also
  // 24.
  EXPECT_EQ(cipher->size(), (text.size() / 8 + 1) * 8);
  auto plain = desCbcDecrypt(*cipher, kKey, kIv);
  ASSERT_TRUE(plain);
  EXPECT_EQ(str(*plain), text);
}

TEST(DesCipher, RefusesBadKeysAndCiphertexts) {
  const Bytes good = desCbcEncrypt(asBytes("layout"), kKey, kIv).value();
  // Key and IV must be exactly 8 bytes; these four calls try one byte too few and one too many.
  EXPECT_FALSE(desCbcEncrypt({}, asBytes("1234567"), kIv));
  EXPECT_FALSE(desCbcEncrypt({}, asBytes("123456789"), kIv));
  EXPECT_FALSE(desCbcEncrypt({}, kKey, asBytes("abcd123")));
  EXPECT_FALSE(desCbcDecrypt(good, kKey, asBytes("abcd12345")));
  // The length is right here, so it is the value that is refused: with a DES weak key, encrypting
  // twice gives the plain text back.
  EXPECT_FALSE(desCbcEncrypt({}, hex("0101010101010101"), kIv)) << "weak key";

  // Ciphertext must be a whole number of blocks and at least one: 0, 7 and 9 bytes are refused.
  EXPECT_FALSE(desCbcDecrypt({}, kKey, kIv));
  EXPECT_FALSE(desCbcDecrypt(ByteView(good).first(7), kKey, kIv));
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_FALSE(desCbcDecrypt(longer, kKey, kIv));
  auto wrongKey = desCbcDecrypt(good, asBytes("87654321"), kIv);
  EXPECT_FALSE(wrongKey);
  // CBC itself doesn't notice a wrong key; it shows when the deciphered last block has no proper
  // padding, so that is the error reported.
  EXPECT_EQ(wrongKey.error(), "invalid PKCS7 padding");

  // The first block of a longer ciphertext deciphers to whatever plain bytes it held: here last
  // bytes that are no PKCS7 padding.
  for (const char* lastBlock : {"0102030405060702", "0000000000000009", "0000000000000000"}) {
    // Encrypting 8 bytes gives two blocks. Cutting off the second removes the real padding, so the
    // plain bytes are read as padding: 07 02 doesn't repeat the 2, 09 is longer than a block, and
    // 00 is no count.
    const Bytes enc = desCbcEncrypt(hex(lastBlock), kKey, kIv).value();
    EXPECT_FALSE(desCbcDecrypt(ByteView(enc).first(8), kKey, kIv)) << lastBlock;
  }
  // The counterpart: an ending of 02 02 is valid padding, so two bytes are cut and six remain.
  const Bytes enc = desCbcEncrypt(hex("0102030405060202"), kKey, kIv).value();
  EXPECT_EQ(desCbcDecrypt(ByteView(enc).first(8), kKey, kIv).value(), hex("010203040506"));
}

TEST(Base64, EncodesTheStandardVectors) {
  // The last case covers the two symbols beyond letters and digits: FB FF BF splits into the
  // six-bit values 62, 63, 62, 63, which is "+/+/".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(asBytes(plain)), encoded);
    auto back = base64Decode(encoded);
    ASSERT_TRUE(back) << encoded;
    EXPECT_EQ(str(*back), plain);
  }
}

TEST(Base64, DecodingIsStrictButSkipsLineBreaksAndBlanks) {
  EXPECT_EQ(str(base64Decode("Zm9v\r\nYmFy\n").value()), "foobar");
  EXPECT_EQ(str(base64Decode(" Zm9v YmE= ").value()), "fooba");
  // Nothing but blanks is a valid empty text, not an error.
  EXPECT_EQ(str(base64Decode("\t\n").value()), "");
  // Besides bad lengths and misplaced "=", this covers the URL alphabet's "-" and "_", and unused
  // bits that aren't zero: the "h" in "Zh==" ends in 0001, where the single byte leaves four bits
  // that must be 0.
  for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zm9v!", "Zm9v_-==", "Zh==", "Zm9=",
                          "=Zg=", "Zg==Zg==", "Zm-v", "Zm\x01v", "Zm9v\xC3\xA9=="}) {
    auto decoded = base64Decode(bad);
    EXPECT_FALSE(decoded) << bad;
    EXPECT_FALSE(decoded.error().empty());
  }
}

}  // namespace
}  // namespace lumivale::platform
