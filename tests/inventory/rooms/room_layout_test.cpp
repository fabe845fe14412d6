// The room layout file as both sides of the wire read and write it: the coordinate texts, the
// escapes and nulls of the writer, the reader's rules and what it skips, the folders of the houses
// and a layout that goes up and comes back.

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "core/web/des_utils.h"
#include "core/web/global_vars.h"
#include "engine/debug_log.h"
#include "inventory/rooms/room_layout.h"

namespace lumivale {
namespace {

// A decimal comma wherever the C++ locale is asked.
struct CommaDecimals : std::numpunct<char> {
  // Streams and std::to_string-like code that ask the global locale would print 1.5 as "1,5" under
  // this facet, which is how a locale leak in formatFloat shows itself.
  char do_decimal_point() const override { return ','; }
};

TEST(RoomLayoutTest, CoordinatesAreWrittenAsSevenSignificantDigitsWithAPointInAnyLocale) {
  // std::locale::global hands back the locale it replaces, kept here for the last line of the
  // test. The new locale owns the facet, so the bare new needs no delete.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.0001f, "0.0001"}, {0.00001f, "1E-05"},     {1e7f, "1E+07"},     {1.5f, "1.5"},
               {0.1f, "0.1"},       {225.0f, "225"},         {-0.5f, "-0.5"},    {0.0f, "0"},
               {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.073f, "0.073"}, {359.99f, "359.99"}};
  // Seven significant digits are the limit: 1234567 fits and stays plain, while 12345678 has eight
  // and is rounded to 1.234568E+07. On the small side 0.0001 stays plain and 0.00001 turns into an
  // exponent of at least two digits. EXPECT is used and not ASSERT because a failed ASSERT would
  // return before the old locale is put back, leaving the comma to later tests.
  for (const auto& c : cases) EXPECT_EQ(RoomLayout::formatFloat(c.value), c.text) << c.value;
  std::locale::global(before);
}

TEST(RoomLayoutTest, CoordinateTextsAreReadInEveryDecimalForm) {
  // Both cases of the exponent letter, a leading plus and a missing leading zero are accepted.
  for (const char* text : {"1.5", "1E-05", "1e-05", "+2", "-0.25", "1E+07", ".5"}) EXPECT_TRUE(RoomLayout::parseFloat(text)) << text;
  EXPECT_FLOAT_EQ(*RoomLayout::parseFloat("1E-05"), 1e-5f);
  // The text has to be a number from its first character to its last, so a leading blank, a
  // trailing letter and a decimal comma are refused. 1e400 is beyond even a double, whose largest
  // value is about 1.8e308, and is refused instead of becoming infinity.
  for (const char* text : {"", " 1", "1x", "1,5", "nan", "inf", "1e400"}) EXPECT_FALSE(RoomLayout::parseFloat(text)) << text;
}

// The texts are picked for the writer's escapes: Chinese characters, a line break, quotes and a
// backslash. sp_id and make_date are left unset, which the writer turns into null, and the ids not
// set here come out as 0.
roomObjInfo piece(int32_t id) {
  ObjProperty p;
  p.fma_id = 5001;
  p.item_id = id;
  p.objname = "你的沙发";
  p.description = "line\nbreak \"quoted\" \\";
  p.maker_name = "官方";
  p.gold = 3;
  p.money = 40;
  p.function_id = "ground";
  return roomObjInfo::of(p, {1.5f, 0, -2}, {0, 225, 0}, {1, 1, 1});
}

TEST(RoomLayoutTest, TheWriterIsCompactEscapesOutsidePrintableAsciiInUpperCaseAndWritesMissingTextsAsNull) {
  const std::string text = RoomLayout::write(2000001, {piece(9)});
  EXPECT_EQ(text,
            R"({"userid":2000001,"roomobjs":[{"position":{"x":"1.5","y":"0","z":"-2"},"rotation":{"x":"0","y":"225","z":"0"},)"
            R"("scale":{"x":"1","y":"1","z":"1"},"fma_id":5001,"fm_id":0,"item_id":9,"sp_id":null,)"
            R"("objname":"\u4F60\u7684\u6C99\u53D1","description":"line\u000Abreak \"quoted\" \\","maker_id":0,)"
            R"("maker_name":"\u5B98\u65B9","make_date":null,"gold":3,"money":40,"backup_fma_id":0,"function_id":"ground"}]})");
  roomObjInfo emoji = piece(10);
  emoji.objname = "\xF0\x9F\x98\x80";  // past the first plane: a surrogate pair
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give D83D, and its
  // lower ten, 0x200, added to 0xDC00 give DE00.
  EXPECT_NE(RoomLayout::write(1, {emoji}).find(R"("objname":"\uD83D\uDE00")"), std::string::npos);
  EXPECT_EQ(RoomLayout::write(7, {}), R"({"userid":7,"roomobjs":[]})");
}

// A room object with the required keys, `drop` taken out of them and `overrides` added.
std::string object(const std::string& overrides, const std::string& drop = {}) {
  // The closing brace is left off so that overrides can follow the last key, which is why a
  // non-empty `overrides` has to begin with a comma.
  std::string keys = R"({"position":{"x":"1","y":"0","z":"2"},"rotation":{"x":"0","y":"90","z":"0"},"scale":{"x":"0","y":"0","z":"0"},)"
                     R"("fma_id":5001,"fm_id":0,"item_id":11,"objname":"沙发","description":"d","maker_id":0,"maker_name":"m",)"
                     R"("gold":1,"money":2,"backup_fma_id":0)";
  // `drop` must appear here letter for letter, its trailing comma included: if find misses it,
  // erase throws std::out_of_range. To change a value, the key is dropped and added again, as with
  // "gold":1 becoming "gold":"1"; otherwise the object would hold the key twice.
  if (!drop.empty()) keys.erase(keys.find(drop), drop.size());
  return keys + overrides + "}";
}

TEST(RoomLayoutTest, TheReaderTakesNullsAndMissingOptionalTextsAsEmptyAndSkipsOnlyTheFaultyObject) {
  engine::LogCapture log;
  // Good and faulty objects alternate: 11 is good, 12 has a numeric coordinate, 13 is good and the
  // last has its gold as text. A reader that stopped at the first fault would return one record,
  // not two.
  const std::string json = R"({"userid":5,"roomobjs":[)" + object(R"(,"make_date":null,"sp_id":"mo1")") + "," +
                           // A coordinate given as a number, not as its text.
                           R"({"position":{"x":1.5,"y":"0","z":"0"},"rotation":{"x":"0","y":"0","z":"0"},"scale":{"x":"0","y":"0","z":"0"},"fma_id":1,"fm_id":0,"item_id":12,"objname":"a","description":"b","maker_id":0,"maker_name":"c","gold":0,"money":0,"backup_fma_id":0},)" +
                           object(R"(,"item_id":13,"objname":"o","description":null,"function_id":"onwallobj")",
                                  R"("item_id":11,"objname":"沙发","description":"d",)") + "," +
                           // An integer that is no integer.
                           object(R"(,"gold":"1")", R"("gold":1,)") + "]}";
  RoomLayout::Records records;
  const auto result = RoomLayout::readText(json, records);
  EXPECT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(result.appended, 2u);
  EXPECT_EQ(result.skipped, 2u);
  // ASSERT, because the lines below index both records.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->item_id, 11);
  EXPECT_EQ(records[0]->sp_id, "mo1");
  EXPECT_EQ(records[0]->make_date, "");
  EXPECT_EQ(records[0]->function_id, "");
  EXPECT_EQ(records[0]->pos, glm::vec3(1, 0, 2));
  EXPECT_EQ(records[0]->rot, glm::vec3(0, 90, 0));
  // The survivors keep their order and close up, so the third object of the file is the second
  // record.
  EXPECT_EQ(records[1]->item_id, 13);
  EXPECT_EQ(records[1]->description, "");
  EXPECT_EQ(records[1]->function_id, "onwallobj");
  EXPECT_EQ(log.count("skipped"), 2u);
}

TEST(RoomLayoutTest, ALayoutThatCannotBeReadAtAllAppendsNothing) {
  // The cases fail one layer deeper each time: the Base64, the cipher, the JSON, then the keys
  // inside it. The cut cipher text keeps eight Base64 characters, which carry at most six bytes,
  // less than one eight-byte DES block.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {{"not Base64", "%%%"},
               {"not a layout's cipher", DESUtils::Encode("x").substr(0, 8)},
               {"no JSON", DESUtils::Encode("{\"userid\":")},
               {"userid no integer", DESUtils::Encode(R"({"userid":"5","roomobjs":[]})")},
               {"no roomobjs", DESUtils::Encode(R"({"userid":5})")}};
  for (const auto& c : cases) {
    // A fresh list for each case, so that a record appended by one cannot be blamed on the next.
    RoomLayout::Records records;
    const auto result = RoomLayout::read(c.body, records);
    EXPECT_FALSE(result.failure.empty()) << c.name;
    EXPECT_TRUE(records.empty()) << c.name;
  }
}

TEST(RoomLayoutTest, HousesLieInTheFolderOfTheirThousand) {
  // fileUrl reads this global, and the base already ends in its slash.
  GlobalVars::jsonURL = "http://files/resources/house/";
  // The folder is the house number divided by 1000 without the remainder: 999 gives 0, 1000 gives
  // 1 and 12345 gives 12.
  EXPECT_EQ(RoomLayout::fileUrl("999", ".set"), "http://files/resources/house/0/999.set");
  EXPECT_EQ(RoomLayout::fileUrl("1000", ".json"), "http://files/resources/house/1/1000.json");
  EXPECT_EQ(RoomLayout::fileUrl("12345", ".set"), "http://files/resources/house/12/12345.set");
  // Only a plain number that fits is turned into an address. 99999999999 is made of digits alone
  // but exceeds 32 bits, and "../1" would name another folder.
  for (const char* bad : {"", "12a", "../1", "99999999999"}) EXPECT_FALSE(RoomLayout::fileUrl(bad, ".set")) << bad;
}

TEST(RoomLayoutTest, ALayoutWrittenByTheEditorReadsBackWithItsIdsTextsPricesAndCoordinates) {
  // The first piece keeps its missing sp_id and make_date while the second gets both, so one trip
  // covers null and text alike.
  std::vector<roomObjInfo> written{piece(7), piece(9)};
  written[1].sp_id = "mo2";
  written[1].make_date = "2016-11-08 10:00:00";
  // The last two coordinates travel in exponent form, as 1E-05 and 1E+07, so the reader has to
  // understand what formatFloat writes for them.
  written[1].position = V3D::of({0.0001f, 1e-5f, 1e7f});
  RoomLayout::Records records;
  const auto result = RoomLayout::read(RoomLayout::encode(2000001, written), records);
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  ASSERT_EQ(records.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const ObjProperty& r = *records[i];
    const roomObjInfo& w = written[i];
    EXPECT_EQ(r.item_id, w.item_id);
    EXPECT_EQ(r.fma_id, 5001);
    EXPECT_EQ(r.objname, "你的沙发");
    EXPECT_EQ(r.description, "line\nbreak \"quoted\" \\");
    EXPECT_EQ(r.maker_name, "官方");
    EXPECT_EQ(r.gold, 3);
    EXPECT_EQ(r.money, 40);
    EXPECT_EQ(r.function_id, "ground");
    // The record holds plain strings, so a null comes back as an empty text and can no longer be
    // told from one.
    EXPECT_EQ(r.sp_id, w.sp_id.value_or(""));
    EXPECT_EQ(r.make_date, w.make_date.value_or(""));
    // The written side already holds its coordinates as text, so the value read is formatted again
    // and the texts are compared, not the floats.
    EXPECT_EQ(RoomLayout::formatFloat(r.pos.x), w.position.x);
    EXPECT_EQ(RoomLayout::formatFloat(r.pos.y), w.position.y);
    EXPECT_EQ(RoomLayout::formatFloat(r.pos.z), w.position.z);
    EXPECT_EQ(r.rot, glm::vec3(0, 225, 0));
    // The layout has no keys for these three, so they stay at 0 after reading. The record's
    // `position` is a number of its own and has nothing to do with the coordinates, which are in
    // `pos`.
    EXPECT_EQ(r.isDiy, 0);
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.expire_time, 0);
  }
}

TEST(RoomLayoutTest, TheExpiryListIsReadUpToItsFirstFaultyEntry) {
  std::string failure;
  // Unlike the layout's reader, this one stops at a fault: entry 2 has its time as text, and entry
  // 3 is lost with it although it is well formed.
  auto entries = RoomLayout::readExpiry(
      R"([{"id":1,"expire_time":100,"gold":1,"money":2},{"id":2,"expire_time":"x","gold":0,"money":0},{"id":3,"expire_time":5,"gold":0,"money":0}])",
      failure);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, 1);
  EXPECT_EQ(entries[0].expire_time, 100);
  EXPECT_FALSE(failure.empty());
  EXPECT_TRUE(RoomLayout::readExpiry("{oops", failure).empty());
  // `failure` still carried the text of the first call when the second began, so the check looks
  // for the parse error's own words and not merely for a non-empty string.
  EXPECT_NE(failure.find("RoomConfig parse json error: "), std::string::npos);
}

}  // namespace
}  // namespace lumivale
