// The member rules every command handler reads bodies by.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "core/bus/body_reader.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

TEST(BodyReader, MembersFollowTheReadingRules) {
  // One member for each kind of JSON value, and text that looks like a number or an array, so each
  // read can be tried on kinds it must refuse.
  const Json body = Json::parse(R"({
    "i": 5, "big": 2147483647, "d": 3.0, "s5": "5", "real_s": " -1.25 ", "real_e": "1e3", "bad_s": "1.5x",
    "t": "文本", "n": null, "b": true, "o": {"x": "0.5"}, "a": [1, 2], "a_text": "[1,2]", "empty": ""})");
  const BodyReader r(body);

  // An empty value means that the read must throw BodyError.
  struct IntCase {
    const char* key;
    std::optional<int32_t> value;
  };
  // An integer has to be stored as one: 3.0 fails although it is whole, and so does "5" in quotes.
  // 2147483647 is the largest value that fits.
  for (const auto& c : {IntCase{"i", 5}, IntCase{"big", 2147483647}, IntCase{"d", {}}, IntCase{"s5", {}},
                        IntCase{"n", {}}, IntCase{"b", {}}, IntCase{"missing", {}}}) {
    if (c.value)
      EXPECT_EQ(r.asInt(c.key), *c.value) << c.key;
    else
      EXPECT_THROW(r.asInt(c.key), BodyError) << c.key;
  }

  // Reals are read more loosely than integers: integers count, and so does decimal text, with
  // blanks around it or an exponent. Text with anything left over, such as "1.5x", and empty text
  // fail.
  struct RealCase {
    const char* key;
    std::optional<double> value;
  };
  for (const auto& c : {RealCase{"i", 5.0}, RealCase{"d", 3.0}, RealCase{"s5", 5.0}, RealCase{"real_s", -1.25},
                        RealCase{"real_e", 1000.0}, RealCase{"bad_s", {}}, RealCase{"t", {}}, RealCase{"empty", {}},
                        RealCase{"n", {}}, RealCase{"b", {}}, RealCase{"o", {}}, RealCase{"missing", {}}}) {
    if (c.value)
      EXPECT_DOUBLE_EQ(r.asReal(c.key), *c.value) << c.key;
    else
      EXPECT_THROW(r.asReal(c.key), BodyError) << c.key;
  }

  // null reads as empty text, while a number or a boolean is not turned into text.
  EXPECT_EQ(r.asText("t"), "文本");
  EXPECT_EQ(r.asText("n"), "");
  EXPECT_THROW(r.asText("i"), BodyError);
  EXPECT_THROW(r.asText("b"), BodyError);

  // The fallback stands in for an absent member only; one that is present with the wrong kind
  // still fails, so a broken body is not hidden by a default.
  EXPECT_EQ(r.optInt("missing", -7), -7);
  EXPECT_EQ(r.optInt("i", -7), 5);
  EXPECT_THROW(r.optInt("d", -7), BodyError);  // present: the rule applies
  EXPECT_EQ(r.optText("missing", "默认"), "默认");
  EXPECT_DOUBLE_EQ(r.optReal("missing", 0.5), 0.5);

  // The nested reader follows the same rules, so the text "0.5" reads as a number there too.
  EXPECT_FLOAT_EQ(r.object("o").asFloat("x"), 0.5f);
  EXPECT_EQ(r.array("a").size(), 2u);
  // Text that spells an array stays text; it is not parsed a second time.
  EXPECT_THROW(r.array("a_text"), BodyError);
  EXPECT_THROW(r.object("a"), BodyError);
  // The constructor itself refuses a body whose root is not an object, before any member is asked
  // for.
  EXPECT_THROW(BodyReader(Json::parse("[1]")), BodyError);
}

TEST(BodyReader, AFailureNamesTheMemberAndTheKindExpected) {
  const Json body = Json::parse(R"({"i": 1.5, "big": 4294967296, "t": 3, "o": [], "a": {}, "s": "x"})");
  const BodyReader r(body);
  // Turns the failure into its text. A read that succeeds gives "no failure", which matches none
  // of the expected reasons, so a missing exception fails the compare.
  auto reason = [](auto&& read) -> std::string {
    try {
      read();
    } catch (const BodyError& e) {
      return e.what();
    }
    return "no failure";
  };
  EXPECT_EQ(reason([&] { r.asInt("i"); }), R"("i" is not a 32-bit integer)");
  // 4294967296 is 2 to the power 32, too large for the integer read. The member is present, so
  // optInt reports it and does not fall back to 0.
  EXPECT_EQ(reason([&] { r.optInt("big", 0); }), R"("big" is not a 32-bit integer)");
  EXPECT_EQ(reason([&] { r.asInt("none"); }), R"("none" is missing (a 32-bit integer expected))");
  EXPECT_EQ(reason([&] { r.asReal("s"); }), R"("s" is not a decimal number)");
  EXPECT_EQ(reason([&] { r.asReal("none"); }), R"("none" is missing (a decimal number expected))");
  EXPECT_EQ(reason([&] { r.asText("t"); }), R"("t" is not text)");
  EXPECT_EQ(reason([&] { r.object("o"); }), R"("o" is not an object)");
  EXPECT_EQ(reason([&] { r.array("a"); }), R"("a" is not an array)");
  EXPECT_EQ(reason([&] { r.array("none"); }), R"("none" is missing (an array expected))");
  // value() accepts any kind, so its message has no kind to name.
  EXPECT_EQ(reason([&] { r.value("none"); }), R"("none" is missing)");
  // The static readers take a label in place of a key and print it without quotes; callers use it
  // for array items, which have no name.
  EXPECT_EQ(reason([&] { BodyReader::toInt(body["s"], "item 3"); }), "item 3 is not a 32-bit integer");
  // Unsigned values from a web reply: only those in range are read.
  const Json web = Json::parse(R"({"u": 2147483647, "w": 18446744073709551615})");
  // 18446744073709551615 is 2 to the power 64 less 1; cut down to 32 bits it would turn into -1,
  // so the range has to be checked on the unsigned value.
  EXPECT_EQ(BodyReader(web).asInt("u"), 2147483647);
  EXPECT_EQ(reason([&] { BodyReader(web).asInt("w"); }), R"("w" is not a 32-bit integer)");
}

// A received message is read in place; every read must answer, or fail, as on its tree.
TEST(BodyReader, AReceivedBodyReadsInPlaceAsItsTree) {
  const std::string text = R"({"i": 5, "big": 2147483647, "neg": -2147483648, "d": 3.0, "s5": "5", "real_s": " -1.25 ",
    "real_e": "1e3", "bad_s": "1.5x", "long": "1234567890.1234567", "t": "文本", "n": null, "b": true,
    "o": {"x": "0.5", "y": 2, "in": {"deep": [1, "2", 3.5]}}, "a": [1, {"k": "v"}, [2]], "a_text": "[1,2]", "empty": ""})";
  // The check on document() makes sure this message is really read in place; otherwise the test
  // might compare two trees and prove nothing.
  Message inPlace("ca", platform::parseBodyDocument(text).value(), 0);
  ASSERT_NE(inPlace.document(), nullptr);
  const Json tree = *platform::parseBody(text);
  const BodyReader doc(inPlace), ref(tree);

  // Makes one string of either result, so values and failure texts are compared alike, and a
  // failure on one side cannot pass for a value on the other.
  auto outcome = [](const std::function<std::string()>& read) {
    try {
      return read();
    } catch (const BodyError& e) {
      return std::string("failed: ") + e.what();
    }
  };
  const std::vector<std::string> keys = {"i",  "big", "neg", "d",     "s5", "real_s", "real_e", "bad_s", "long",
                                         "t",  "n",   "b",   "o",     "a",  "a_text", "empty",  "missing"};
  // In reverse too, so that every search goes round from where the last one stopped.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < keys.size(); ++k) {
      // Pass 1 takes the keys from the back: with 17 keys, k = 0 gives index 16, "missing".
      const std::string& key = pass ? keys[keys.size() - 1 - k] : keys[k];
      using Read = std::function<std::string(const BodyReader&)>;
      // Every read is tried on every key, mostly to fail, and both readers must fail with the same
      // words. Reals are printed through Json because std::to_string keeps six decimals and would
      // hide a difference in "1234567890.1234567".
      const std::vector<std::pair<const char*, Read>> reads = {
          {"asInt", [&](const BodyReader& r) { return std::to_string(r.asInt(key)); }},
          {"asReal", [&](const BodyReader& r) { return Json(r.asReal(key)).dump(); }},
          {"asText", [&](const BodyReader& r) { return r.asText(key); }},
          {"optInt", [&](const BodyReader& r) { return std::to_string(r.optInt(key, -9)); }},
          {"optReal", [&](const BodyReader& r) { return Json(r.optReal(key, 0.5)).dump(); }},
          {"optText", [&](const BodyReader& r) { return r.optText(key, "默认"); }},
          {"has", [&](const BodyReader& r) { return std::to_string(r.has(key)); }},
          {"value", [&](const BodyReader& r) { return r.value(key).dump(); }},
          {"object", [&](const BodyReader& r) { return r.object(key).value("in").dump(); }},
          {"array", [&](const BodyReader& r) {
             // Reads the items by iteration and the last one again by index, so both ways into the
             // array are compared. Of the keys only "a" is an array, and it has three items, so
             // size() - 1 is in range.
             std::string items;
             const BodyArray list = r.array(key);
             for (const BodyValue& item : list) items += item.json().dump() + ";";
             return std::to_string(list.size()) + ":" + items + list[list.size() - 1].json().dump();
           }}};
      for (const auto& [name, read] : reads)
        EXPECT_EQ(outcome([&] { return read(doc); }), outcome([&] { return read(ref); })) << name << " " << key;
    }
  }
  // Goes down two objects to a mixed array: 1 reads as an integer, "2" as a real, and 3.5 is
  // refused as an integer.
  const BodyArray items = doc.object("o").object("in").array("deep");
  EXPECT_EQ(BodyReader::toInt(items[0], "item 0"), 1);
  EXPECT_DOUBLE_EQ(BodyReader::toReal(items[1], "item 1"), 2.0);
  EXPECT_EQ(outcome([&] { return std::to_string(BodyReader::toInt(items[2], "item 2")); }),
            "failed: item 2 is not a 32-bit integer");
  EXPECT_EQ(outcome([&] { return BodyReader::toText(items[0], "item 0"); }), "failed: item 0 is not text");
}

TEST(BodyReader, ARepeatedKeyIsReadAsItsLastValueInPlaceToo) {
  // The first body repeats a key at the top, where 3 must win over 1; the second repeats one
  // inside a nested object, where 2 must win.
  for (const char* text : {R"({"a":1,"b":2,"a":3})", R"({"o":{"x":1,"x":2},"a":3})"}) {
    Message m("ca", platform::parseBodyDocument(text).value(), 0);
    const BodyReader r(m);
    EXPECT_EQ(r.asInt("a"), 3) << text;
    if (r.has("o")) {
      EXPECT_EQ(r.object("o").asInt("x"), 2) << text;
    }
  }
}

// Computes the expected value with std::from_chars and asks both ways of reading for exactly that,
// or for a failure where the parse does not use up the text.
TEST(BodyReader, DecimalTextIsReadAsTheFullParseReadsIt) {
  for (const char* text : {"0", "-0", "12.5", "-3.25", "0.1", "5.", ".5", "-.5", "+7.25", "+-5", "--5", "123456789012345",
                           "1234567890123456", "0.000000000000001", "99999999999999.9", " \t1.5\n", "1e3", "1.5x",
                           ".", "-", "+", "", " ", "1..2", "inf", "nan", "0x10", "1,5", "٣", "12.500000", "12345678",
                           "123456789", "-12345678.5", "1234567.12345678", "12345678.1234567", "12345678.12345678",
                           "00000000000000.5", "1.5 ", "7.", "1.2.3", "12345678.", "-inf", "Infinity", "NaN",
                           "-nan", "1e400", "1e308"}) {
    const Json body = Json{{"v", text}};
    // Read in place from a received body too, where digits are read a word at a time.
    const Message received("ca", platform::parseBodyDocument(body.dump()).value(), 0);
    // The reader's trimming is done by hand here, with the four JSON blanks and no others, since
    // from_chars skips no leading blanks.
    std::string_view trimmed = text;
    while (!trimmed.empty() && std::string_view(" \t\r\n").find(trimmed.front()) != std::string_view::npos)
      trimmed.remove_prefix(1);
    while (!trimmed.empty() && std::string_view(" \t\r\n").find(trimmed.back()) != std::string_view::npos)
      trimmed.remove_suffix(1);
    // from_chars takes a minus but no plus, so one plus is dropped. "+7.25" gives 7.25 and "+-5"
    // gives -5, while "--5" still fails.
    if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
    double expected = 0;
    // A prefix is not enough: "1.5x" stops at the x and "0x10" after the 0, so end is compared
    // with the end of the text. "1e400" comes back with a range error.
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
    // What is not finite is no decimal number: a position of it would walk an avatar to nowhere.
    const bool readable = !trimmed.empty() && error == std::errc() && end == trimmed.data() + trimmed.size() &&
                          std::isfinite(expected);
    if (!readable) {
      EXPECT_THROW(BodyReader(body).asReal("v"), BodyError) << text;
      EXPECT_THROW(BodyReader(received).asReal("v"), BodyError) << text;
      continue;
    }
    for (const double read : {BodyReader(body).asReal("v"), BodyReader(received).asReal("v")}) {
      // -0 and 0 are equal to ==, so the sign is compared on its own; "-0" must keep it.
      EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
      // Exact equality on purpose: EXPECT_DOUBLE_EQ would let the last bits differ.
      EXPECT_EQ(read, expected) << text;
    }
  }
}

TEST(BodyReader, AFloatOutOfTheFloatRangeIsNoDecimalNumber) {
  // 1e308 is a double but no float: stored as a float it would be infinity.
  const std::string text = R"({"x":1e308,"y":"-1e39","z":"3.4e38","w":-3.4e38,"o":{"x":"1e300"}})";
  const Json tree = platform::parseBody(text).value();
  const Message received("ca", platform::parseBodyDocument(text).value(), 0);
  // Runs the same checks on the tree and on the received body; both must outlive the readers made
  // from them.
  for (const BodyReader& r : {BodyReader(tree), BodyReader(received)}) {
    EXPECT_DOUBLE_EQ(r.asReal("x"), 1e308) << "a double it is";
    for (const char* key : {"x", "y"}) {
      // A try block, not EXPECT_THROW, because the words of the failure are checked too: a value
      // too large for a float is reported like one that is no number.
      try {
        r.asFloat(key);
        ADD_FAILURE() << key;
      } catch (const BodyError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + std::string(key) + "\" is not a decimal number");
      }
      // An out-of-range member is present, so the fallback 0 is not used.
      EXPECT_THROW(r.optFloat(key, 0), BodyError) << key;
    }
    // 3.4e38 lies just below the largest float, about 3.4028e38, so it and its negative must still
    // be read.
    EXPECT_FLOAT_EQ(r.asFloat("z"), 3.4e38f);
    EXPECT_FLOAT_EQ(r.optFloat("w", 0), -3.4e38f);
    EXPECT_FLOAT_EQ(r.optFloat("missing", 2.5f), 2.5f);
    EXPECT_THROW(r.object("o").asFloat("x"), BodyError);
  }
}

}  // namespace
}  // namespace lumivale
