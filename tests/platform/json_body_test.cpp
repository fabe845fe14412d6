/*
 * Pins down how JSON text is read and written. parseBody takes only an object at the top and
 * integers of 32 signed bits, and the cases that look at its error expect one fixed text;
 * parseJsonTree takes any value and wider integers and is held against nlohmann's own parser.
 * parseBodyDocument must accept and refuse the same texts as parseBody, and its result can be
 * walked node by node from root() or turned into a tree. writeCompactJson goes the other way, and
 * several cases feed it parser output, so a change in a reader can also fail a writer check.
 */
#include "platform/json_body.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::platform {
namespace {

using nlohmann::ordered_json;

TEST(JsonBody, NumbersFollowTheProtocolRules) {
  // isDouble and value are looked at only when readable is true; in the refused rows they are
  // fillers.
  struct Case {
    const char* text;
    bool readable;
    bool isDouble;
    double value;
  };
  // The two ends of the 32-bit range stand beside their first neighbours outside it: 2147483647 is
  // read, 2147483648 refused. An exponent does not rescue 1e400, which overflows a double and must
  // fail rather than become infinity.
  const Case cases[] = {
      {"2147483647", true, false, 2147483647.0},
      {"-2147483648", true, false, -2147483648.0},
      {"0", true, false, 0},
      {"-0", true, false, 0},
      {"2147483648", false, false, 0},
      {"-2147483649", false, false, 0},
      {"9223372036854775808", false, false, 0},
      {"123456789012345678901234567890", false, false, 0},
      {"-123456789012345678901234567890", false, false, 0},
      // The same values with a point or exponent are doubles.
      {"2147483648.0", true, true, 2147483648.0},
      {"1e3", true, true, 1000},
      {"1E3", true, true, 1000},
      {"1.5", true, true, 1.5},
      {"123456789012345678901234567890.0", true, true, 1.2345678901234568e29},
      {"1e400", false, false, 0},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"v":)") + c.text + "}";
    auto body = parseBody(text);
    ASSERT_EQ(body.ok(), c.readable) << c.text;
    if (!c.readable) {
      EXPECT_EQ(body.error(), "Invalid JSON string") << c.text;
      continue;
    }
    const ordered_json& v = (*body)["v"];
    EXPECT_EQ(v.is_number_float(), c.isDouble) << c.text;
    if (!c.isDouble) {
      // is_number_integer() is true for unsigned values too, so the second check is needed to pin
      // signed storage. nlohmann's own parser would store 2147483647 as unsigned.
      EXPECT_TRUE(v.is_number_integer() && !v.is_number_unsigned()) << c.text;
    }
    EXPECT_EQ(v.get<double>(), c.value) << c.text;
  }
}

TEST(JsonBody, AnOutOfRangeNumberAnywhereSpoilsTheWholeBody) {
  EXPECT_TRUE(parseBody(R"({"a":[1,{"b":2147483647}],"c":"x"})"));
  EXPECT_FALSE(parseBody(R"({"a":[1,{"b":2147483648}],"c":"x"})"));
  EXPECT_FALSE(parseBody(R"({"a":[4294967296]})"));
}

TEST(JsonBody, TopValueMustBeAnObject) {
  for (const char* text : {"[]", "1", "\"x\"", "null", "true", "", " ", "{} x", "{", "{\"a\":}"}) {
    auto body = parseBody(text);
    EXPECT_FALSE(body) << text;
    EXPECT_EQ(body.error(), "Invalid JSON string") << text;
  }
  EXPECT_TRUE(parseBody(" {} "));
}

TEST(JsonBody, InvalidUtf8FailsWithoutThrowing) {
  // 0xFF never occurs in UTF-8, 0xC3 opens a two-byte sequence that the quote cuts off, and ED A0
  // 80 would encode the surrogate U+D800. The second stands in a key, so keys need the check as
  // well as values.
  for (const char* text : {"{\"a\":\"\xFF\"}", "{\"\xC3\":1}", "{\"a\":\"\xED\xA0\x80\"}"}) {
    EXPECT_FALSE(parseBody(text));
    EXPECT_FALSE(parseJsonTree(text));
  }
  // nlohmann's dump() throws on such a string by default; the writer has to report it through its
  // result instead.
  ordered_json bad = {{"a", std::string("\xFF")}};
  EXPECT_FALSE(writeCompactJson(bad));
  ordered_json badKey;
  badKey[std::string("\xC3")] = 1;
  EXPECT_FALSE(writeCompactJson(badKey));
}

TEST(JsonBody, NestingBeyondTheLimitIsRefused) {
  // The object is one level and the arrays are the other depth - 1: nested(3) gives {"a":[[]]}.
  auto nested = [](std::size_t depth) {
    return std::string("{\"a\":") + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  EXPECT_TRUE(parseBody(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parseBody(nested(kMaxJsonDepth + 1)));
  // With no closing brackets this is invalid under any limit; the point is that the reader
  // returns. One that recursed for every bracket could exhaust the stack.
  EXPECT_FALSE(parseJsonTree(std::string(100000, '[')));

  // The empty array is level one and each pass wraps it once more, so the tree ends one level
  // beyond kMaxJsonDepth.
  ordered_json deep = ordered_json::array();
  for (std::size_t i = 0; i < kMaxJsonDepth; ++i) deep = ordered_json::array({deep});
  EXPECT_FALSE(writeCompactJson(deep));
}

TEST(JsonBody, WriterIsCompactOrderedAndKeepsUtf8) {
  ordered_json body;
  body["type"] = 0;
  body["uuid"] = "tok";
  body["from"] = "";
  body["source"] = "";
  auto text = writeCompactJson(body);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({"type":0,"uuid":"tok","from":"","source":""})");

  auto parsed = parseBody(R"( { "z" : 1 , "a" : [ 1.5 , "中文" , null , true ] , "m" : { } } )");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(writeCompactJson(*parsed).value(), R"({"z":1,"a":[1.5,"中文",null,true],"m":{}})");

  EXPECT_EQ(writeCompactJson(ordered_json{{"s", "a\"b\\c\n\x01/"}}).value(), R"({"s":"a\"b\\c\n\u0001/"})");

  // Without doubles the text is nlohmann's own compact form, every escape included.
  std::string every;
  // Starts at 1, so NUL is left out; the rest of ASCII is in, control characters and 0x7F
  // included.
  for (int c = 1; c < 0x80; ++c) every += static_cast<char>(c);
  every += "中文é😀";
  // The string serves as a value and as a key, so both must be escaped alike. Integers are not
  // held to 32 bits here: 18446744073709551615 is written bare although parseBody would refuse it.
  ordered_json tree = {{"every", every},     {every, -2147483648},  {"u", 18446744073709551615u}, {"i", -9223372036854775807},
                       {"b", false},         {"n", nullptr},        {"a", {1, "x", {{"k", true}}, ordered_json::array()}},
                       {"o", ordered_json::object()}, {"", ""}};
  EXPECT_EQ(writeCompactJson(tree).value(), tree.dump());
}

TEST(JsonBody, WholeDoublesAreWrittenAsThePeersWriteThem) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole values within 32 bits lose their point, and -0.0 its sign as well. 1e16 is whole too,
  // but its exponent already marks it as a double, so no ".0" is added.
  const Case cases[] = {
      {1.0, "1"},
      {-3.0, "-3"},
      {0.0, "0"},
      {-0.0, "0"},
      {2147483647.0, "2147483647"},
      {-2147483648.0, "-2147483648"},
      // Beyond 32 bits a bare integer would make the receiver drop the body; these stay doubles.
      {2147483648.0, "2147483648.0"},
      {-2147483649.0, "-2147483649.0"},
      {1e16, "1e+16"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {-0.25, "-0.25"},
      {1e300, "1e+300"},
      {1e-7, "1e-07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeCompactJson(ordered_json{{"v", c.value}}).value(), std::string(R"({"v":)") + c.text + "}")
        << c.value;
  }
  // Text parsed and written again, as a sender holding JSON text does.
  EXPECT_EQ(writeCompactJson(parseBody(R"({"x":1.0,"y":2.50,"t":1e10})").value()).value(),
            R"({"x":1,"y":2.5,"t":10000000000.0})");
  // Only readability is checked, since the number kind may change on the way: 1.0 is written as 1
  // and comes back as an integer.
  for (const Case& c : cases) {
    auto written = writeCompactJson(ordered_json{{"v", c.value}});
    EXPECT_TRUE(parseBody(written.value())) << "what is written must be readable: " << *written;
  }
}

TEST(JsonBody, TreeReaderTakesAnyValueAndWideIntegers) {
  // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so integers must
  // not pass through one. The 30-digit number exceeds 64 bits and becomes a double here, while
  // parseBody refuses it.
  auto tree = parseJsonTree(R"([9007199254740993,-5,123456789012345678901234567890])");
  ASSERT_TRUE(tree) << tree.error();
  EXPECT_EQ((*tree)[0].get<std::uint64_t>(), 9007199254740993u);
  EXPECT_EQ((*tree)[1].get<std::int64_t>(), -5);
  EXPECT_TRUE((*tree)[2].is_number_float());
  EXPECT_TRUE(parseJsonTree("\"text\""));
  EXPECT_FALSE(parseJsonTree("{\"a\":1,}"));
}

TEST(JsonBody, MembersKeepTheirOrderAndARepeatedKeyKeepsItsFirstPlace) {
  EXPECT_EQ(writeCompactJson(parseBody(R"({"z":1,"a":2,"m":{"y":1,"b":2},"z":3})").value()).value(),
            R"({"z":3,"a":2,"m":{"y":1,"b":2}})");
  // Many members, so that keys share the digests that spare the search for a repeat.
  std::string text = "{";
  std::string expected = "{";
  // expected gets the final values at once. k7 is 7 in text here, receives -7 from the loop below,
  // and must come out as -7 between k6 and k8. For k0 the negation is still 0.
  for (int i = 0; i < 300; ++i) {
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    expected += "\"k" + std::to_string(i) + "\":" + std::to_string(i % 7 == 0 ? -i : i) + ",";
  }
  for (int i = 0; i < 300; i += 7) text += "\"k" + std::to_string(i) + "\":" + std::to_string(-i) + ",";
  // The last comma becomes the closing brace, since a trailing comma would make the text invalid.
  text.back() = '}';
  expected.back() = '}';
  EXPECT_EQ(writeCompactJson(parseBody(text).value()).value(), expected);
  EXPECT_EQ(parseJsonTree(text).value(), ordered_json::parse(text));
}

TEST(JsonBody, TreeReaderReadsWhatNlohmannReads) {
  // Web replies were read by nlohmann before: the same trees, number kinds included.
  for (const char* text :
       {R"({"code":0,"data":{"list":[{"id":1,"name":"衬衫","price":12.5,"n":-3,"ok":true,"x":null}]},"msg":""})",
        "\xEF\xBB\xBF{\"a\":1}", "[18446744073709551615,-9223372036854775808,0,-1,1e2,1.0]", "  7  ",
        R"({"s":"a\u0000b\n\u4e2d"})", R"({"big":[123456789012345678901234567890]})"}) {
    // One of the texts opens with a UTF-8 byte order mark, which nlohmann skips, so this reader
    // has to skip it too.
    auto tree = parseJsonTree(text);
    ASSERT_TRUE(tree) << text << ": " << tree.error();
    const ordered_json reference = ordered_json::parse(text);
    EXPECT_EQ(*tree, reference) << text;
    EXPECT_EQ(tree->dump(), reference.dump()) << text;
    // Neither check above proves the number kinds: == treats 1 and 1.0 as equal, and dump() prints
    // a signed and an unsigned 1 alike. This stack walks both trees in step and compares type() at
    // every pair.
    std::vector<std::pair<ordered_json, ordered_json>> pending{{*tree, reference}};
    while (!pending.empty()) {
      // The pair is copied out; a reference would dangle after pop_back().
      auto [a, b] = pending.back();
      pending.pop_back();
      ASSERT_EQ(a.type(), b.type()) << text << " at " << b.dump();
      if (a.is_structured())
        for (std::size_t i = 0; i < a.size(); ++i)
          pending.emplace_back(*std::next(a.begin(), static_cast<long>(i)), *std::next(b.begin(), static_cast<long>(i)));
    }
  }
  for (const char* text : {"", "{} x", "[1,]", "{\"a\"}", "01", "1.", "[1e400]", "nul"}) EXPECT_FALSE(parseJsonTree(text)) << text;
}

TEST(JsonBody, TheDocumentOfABodyIsReadAndRefusedExactlyAsItsTree) {
  auto nested = [](std::size_t depth) {
    return std::string("{\"a\":") + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  // Some numbers would look harmless if cut down before the range check: 4294967296 is 2^32 and
  // 18446744073709551616 is 2^64, and both leave 0 in their low bits. The two nested() texts stand
  // on either side of the depth limit.
  std::vector<std::string> texts = {
      R"({"sender_id":2000017,"speed":1,"t":"run","path":[{"x":"12.5","y":"0","z":"-3.25"},{"x":"14.75"}]})",
      R"({"v":2147483647,"w":-2147483648,"d":1e3,"e":2147483648.0,"s":"a\u0000b\n\u4e2d","n":null,"b":false})",
      R"({"a":[1,{"b":2147483648}]})", R"({"a":[4294967296]})", R"({"a":18446744073709551616})",
      R"({"z":1,"a":2,"m":{"y":1,"b":2,"y":4},"z":3})", R"({"":1,"":2})", "\xEF\xBB\xBF{\"a\":1}", " {} ",
      "[]", "1", "\"x\"", "", "{", "{\"a\":\"\xFF\"}", "{\"a\":1e400}", nested(kMaxJsonDepth),
      nested(kMaxJsonDepth + 1), std::string(100000, '[')};
  for (const std::string& text : texts) {
    auto doc = parseBodyDocument(text);
    auto tree = parseBody(text);
    // Must stop the test on a mismatch: further down *tree is read after testing only doc.
    ASSERT_EQ(doc.ok(), tree.ok()) << text;
    if (!doc) {
      EXPECT_EQ(doc.error(), "Invalid JSON string") << text;
      continue;
    }
    EXPECT_EQ(doc->tree(), *tree) << text;
    EXPECT_EQ(writeCompactJson(doc->tree()).value(), writeCompactJson(*tree).value()) << text;
    EXPECT_TRUE(doc->root().isObject());
  }
  // Repeats count within one object: "a" in the outer and the inner object is none, while two "c"
  // in a nested object are found from the top.
  EXPECT_FALSE(parseBodyDocument(R"({"a":1,"b":{"a":2}})")->repeatsKeys());
  EXPECT_TRUE(parseBodyDocument(R"({"a":1,"b":{"c":2,"c":3}})")->repeatsKeys());
  auto doc = parseBodyDocument(R"({"b":1,"error":"x"})");
  EXPECT_TRUE(doc->mayHave("error"));
  EXPECT_FALSE(parseBodyDocument(R"({"b":1})")->mayHave("error"));
}

TEST(JsonBody, ADocumentIsReadInPlace) {
  auto doc = parseBodyDocument(R"({"k":"文本","i":-5,"d":0.25,"a":[1,[2,3],{"x":null}],"o":{},"t":true})");
  ASSERT_TRUE(doc);
  const BodyNode root = doc->root();
  EXPECT_EQ(root.size(), 6u);
  std::vector<std::string> keys;
  // nextMember() steps over a member's whole value, so the "x" inside the array does not turn up
  // among the keys.
  for (auto at = root.first(), end = root.end(); !(at == end); at.nextMember()) keys.emplace_back(at.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"k", "i", "d", "a", "o", "t"}));
  // Shared by all the searches below. "a" is the fourth member and "k" the first, so the second
  // search succeeds only by wrapping round.
  std::uint32_t from = 0;
  // Found from where the last search stopped, round to the first member.
  EXPECT_EQ(root.at(root.find("a", from)).size(), 3u);
  EXPECT_EQ(root.at(root.find("k", from)).text(), "文本");
  EXPECT_EQ(root.at(root.find("i", from)).integer(), -5);
  // 0 stands for not found, so a member's position can't be 0. The searches that follow show that
  // a miss leaves the shared start usable.
  EXPECT_EQ(root.find("missing", from), 0u);
  EXPECT_EQ(root.at(root.find("t", from)).kind(), BodyNode::Kind::Bool);
  EXPECT_EQ(root.at(root.find("d", from)).number(), 0.25);
  EXPECT_EQ(root.at(root.find("o", from)).size(), 0u);
  EXPECT_EQ(root.at(root.find("o", from)).tree(), ordered_json::object());
}

}  // namespace
}  // namespace lumivale::platform
