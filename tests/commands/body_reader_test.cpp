// The member rules every command handler reads bodies by.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/body_reader.h"

namespace lumivale {
namespace {

TEST(BodyReader, MembersFollowTheReadingRules) {
  const Json body = Json::parse(R"({
    "i": 5, "big": 2147483647, "d": 3.0, "s5": "5", "real_s": " -1.25 ", "real_e": "1e3", "bad_s": "1.5x",
    "t": "文本", "n": null, "b": true, "o": {"x": "0.5"}, "a": [1, 2], "a_text": "[1,2]", "empty": ""})");
  const BodyReader r(body);

  // An empty value stands for a read that must throw BodyError, so one table holds both outcomes.
  struct IntCase {
    const char* key;
    std::optional<int32_t> value;
  };
  // Integers are read strictly: 3.0 is refused although it is whole, and so is the text "5".
  // 2147483647 is the largest value an int32_t holds.
  for (const auto& c : {IntCase{"i", 5}, IntCase{"big", 2147483647}, IntCase{"d", {}}, IntCase{"s5", {}},
                        IntCase{"n", {}}, IntCase{"b", {}}, IntCase{"missing", {}}}) {
    if (c.value)
      EXPECT_EQ(r.asInt(c.key), *c.value) << c.key;
    else
      EXPECT_THROW(r.asInt(c.key), BodyError) << c.key;
  }

  struct RealCase {
    const char* key;
    std::optional<double> value;
  };
  // Decimals are looser: whole numbers pass, and so does text that is a number from end to end, so
  // " -1.25 " and "1e3" are read but "1.5x" is not. Empty text and null throw instead of counting
  // as 0.
  for (const auto& c : {RealCase{"i", 5.0}, RealCase{"d", 3.0}, RealCase{"s5", 5.0}, RealCase{"real_s", -1.25},
                        RealCase{"real_e", 1000.0}, RealCase{"bad_s", {}}, RealCase{"t", {}}, RealCase{"empty", {}},
                        RealCase{"n", {}}, RealCase{"b", {}}, RealCase{"o", {}}, RealCase{"missing", {}}}) {
    if (c.value)
      EXPECT_DOUBLE_EQ(r.asReal(c.key), *c.value) << c.key;
    else
      EXPECT_THROW(r.asReal(c.key), BodyError) << c.key;
  }

  EXPECT_EQ(r.asText("t"), "文本");
  // Null is empty text here, while the number readers throw on it.
  EXPECT_EQ(r.asText("n"), "");
  EXPECT_THROW(r.asText("i"), BodyError);
  EXPECT_THROW(r.asText("b"), BodyError);

  EXPECT_EQ(r.optInt("missing", -7), -7);
  EXPECT_EQ(r.optInt("i", -7), 5);
  EXPECT_THROW(r.optInt("d", -7), BodyError);  // present: the rule applies
  EXPECT_EQ(r.optText("missing", "默认"), "默认");
  EXPECT_DOUBLE_EQ(r.optReal("missing", 0.5), 0.5);

  // The nested reader follows the same rules: the member is the text "0.5".
  EXPECT_FLOAT_EQ(r.object("o").asFloat("x"), 0.5f);
  EXPECT_EQ(r.array("a").size(), 2u);
  // Text that spells an array is not parsed into one.
  EXPECT_THROW(r.array("a_text"), BodyError);
  EXPECT_THROW(r.object("a"), BodyError);
  EXPECT_THROW(BodyReader(Json::parse("[1]")), BodyError);
}

TEST(BodyReader, AFailureNamesTheMemberAndTheKindExpected) {
  const Json body = Json::parse(R"({"i": 1.5, "big": 4294967296, "t": 3, "o": [], "a": {}, "s": "x"})");
  const BodyReader r(body);
  // Returns the message of the BodyError; a read that wrongly succeeds gives "no failure", which
  // matches none of the expected texts.
  auto reason = [](auto&& read) -> std::string {
    try {
      read();
    } catch (const BodyError& e) {
      return e.what();
    }
    return "no failure";
  };
  EXPECT_EQ(reason([&] { r.asInt("i"); }), R"("i" is not a 32-bit integer)");
  // 4294967296 is 2 to the 32nd, which would become 0 if cut to 32 bits. The default covers a
  // missing member only, not a bad one.
  EXPECT_EQ(reason([&] { r.optInt("big", 0); }), R"("big" is not a 32-bit integer)");
  EXPECT_EQ(reason([&] { r.asInt("none"); }), R"("none" is missing (a 32-bit integer expected))");
  EXPECT_EQ(reason([&] { r.asReal("s"); }), R"("s" is not a decimal number)");
  EXPECT_EQ(reason([&] { r.asReal("none"); }), R"("none" is missing (a decimal number expected))");
  EXPECT_EQ(reason([&] { r.asText("t"); }), R"("t" is not text)");
  EXPECT_EQ(reason([&] { r.object("o"); }), R"("o" is not an object)");
  EXPECT_EQ(reason([&] { r.array("a"); }), R"("a" is not an array)");
  EXPECT_EQ(reason([&] { r.array("none"); }), R"("none" is missing (an array expected))");
  EXPECT_EQ(reason([&] { r.value("none"); }), R"("none" is missing)");
  // The caller's label stands unquoted in the message, which suits values that have no member
  // name.
  EXPECT_EQ(reason([&] { BodyReader::toInt(body["s"], "item 3"); }), "item 3 is not a 32-bit integer");
  // Unsigned values from a web reply: only those in range are read.
  const Json web = Json::parse(R"({"u": 2147483647, "w": 18446744073709551615})");
  EXPECT_EQ(BodyReader(web).asInt("u"), 2147483647);
  // The largest unsigned 64-bit value would turn into -1 in a plain cast, so the range must be
  // checked before narrowing.
  EXPECT_EQ(reason([&] { BodyReader(web).asInt("w"); }), R"("w" is not a 32-bit integer)");
}

}  // namespace
}  // namespace lumivale
