/*
 * Turns a house's placed objects into layout text and back, and reads its expiry list. Writing
 * goes from record and placement through roomObjInfo::of to write, which appends the JSON by hand
 * to one string so that key order and escapes stay fixed; encode then ciphers it. Reading runs the
 * other way: read deciphers, readText parses and readObject builds one record per entry. Bad
 * fields travel as BodyError, which the readers catch and turn into counts or a failure text.
 */
#include "inventory/rooms/room_layout.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/bus/body_reader.h"
#include "core/log/log4u.h"
#include "core/web/des_utils.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendEscape(std::string& out, uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The next code point of UTF-8 text, or nothing for a malformed sequence (one byte is then taken).
std::optional<uint32_t> nextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b = byte(i);
  // The lead byte tells the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. Anything
  // else, such as a stray 10xxxxxx, gives 0 and is malformed, as is a sequence cut off by the end
  // of the text.
  size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return std::nullopt;
  }
  // Strips the length bits from the lead byte: for length 3 the mask is 0xFF >> 4 = 0x0F, leaving
  // four payload bits.
  uint32_t cp = length == 1 ? b : b & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is given up, so the byte that broke the sequence is read afresh: 0xE4
      // followed by "AB" yields one replacement, then A and B.
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

// A JSON string with everything outside printable ASCII escaped in upper-case hex (characters past
// the first plane as their surrogate pair); bytes that are no UTF-8 become U+FFFD.
void appendText(std::string& out, const std::optional<std::string>& text) {
  if (!text) {
    out += "null";
    return;
  }
  out += '"';
  for (size_t i = 0; i < text->size();) {
    const auto cp = nextCodePoint(*text, i).value_or(0xFFFD);
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp >= 32 && cp <= 126) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x10000) {
      // The offset past 0x10000 has 20 bits, ten for each half: U+1F600 leaves 0xF600, whose upper
      // part 0x3D gives D83D and lower part 0x200 gives DE00.
      appendEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
      appendEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      appendEscape(out, cp);
    }
  }
  out += '"';
}

// The key goes out unescaped, so it has to be plain ASCII without quotes or backslashes, as the
// literals in write are.
void appendKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

// Ends with a comma, so another member has to follow; write therefore puts function_id last
// through appendKey and appendText, which add none.
void appendInt(std::string& out, std::string_view key, int32_t value) {
  appendKey(out, key);
  out += std::to_string(value);
  out += ',';
}

void appendTextMember(std::string& out, std::string_view key, const std::optional<std::string>& value) {
  appendKey(out, key);
  appendText(out, value);
  out += ',';
}

void appendVector(std::string& out, std::string_view key, const V3D& v) {
  appendKey(out, key);
  out += "{\"x\":";
  appendText(out, v.x);
  out += ",\"y\":";
  appendText(out, v.y);
  out += ",\"z\":";
  appendText(out, v.z);
  out += "},";
}

std::optional<std::string> valueOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A coordinate object: three texts, each a decimal number (a JSON number is refused).
glm::vec3 readVector(const BodyReader& object, std::string_view key) {
  const BodyReader v = object.object(key);
  glm::vec3 out;
  const char* names[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    const auto f = RoomLayout::parseFloat(v.asText(names[i]));
    if (!f) throw BodyError("\"" + std::string(key) + "." + names[i] + "\" is not a decimal number");
    out[i] = *f;
  }
  return out;
}

// The record is handed over only when complete: a BodyError from a field leaves the function
// first, and readText then skips the whole object.
std::shared_ptr<ObjProperty> readObject(const BodyReader& o) {
  auto r = std::make_shared<ObjProperty>();
  r->pos = readVector(o, "position");
  r->rot = readVector(o, "rotation");
  r->sca = readVector(o, "scale");
  r->fma_id = o.asInt("fma_id");
  r->fm_id = o.asInt("fm_id");
  r->item_id = o.asInt("item_id");
  r->sp_id = o.optText("sp_id", {});
  r->objname = o.asText("objname");
  r->description = o.asText("description");
  r->maker_id = o.asInt("maker_id");
  r->maker_name = o.asText("maker_name");
  r->make_date = o.optText("make_date", {});
  r->gold = o.asInt("gold");
  r->money = o.asInt("money");
  r->backup_fma_id = o.asInt("backup_fma_id");
  r->function_id = o.optText("function_id", {});
  return r;
}

}  // namespace

V3D V3D::of(glm::vec3 v) {
  return V3D(RoomLayout::formatFloat(v.x), RoomLayout::formatFloat(v.y), RoomLayout::formatFloat(v.z));
}

// Placement comes from the arguments; the record's own pos, rot and sca are not consulted. Empty
// texts go through valueOf and so reach the file as null.
roomObjInfo roomObjInfo::of(const ObjProperty& p, glm::vec3 position, glm::vec3 eulerAngles, glm::vec3 scale) {
  roomObjInfo info;
  info.position = V3D::of(position);
  info.rotation = V3D::of(eulerAngles);
  info.scale = V3D::of(scale);
  info.fma_id = p.fma_id;
  info.fm_id = p.fm_id;
  info.item_id = p.item_id;
  info.sp_id = valueOf(p.sp_id);
  info.objname = valueOf(p.objname);
  info.description = valueOf(p.description);
  info.maker_id = p.maker_id;
  info.maker_name = valueOf(p.maker_name);
  info.make_date = valueOf(p.make_date);
  info.gold = p.gold;
  info.money = p.money;
  info.backup_fma_id = p.backup_fma_id;
  info.function_id = valueOf(p.function_id);
  return info;
}

std::string RoomLayout::formatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Room enough for the longest results, such as -1.234567e-05 with 13 characters.
  char buf[32];
  // A float shown to 7 significant digits is the float itself, as the layout's peers print it.
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 7);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

std::optional<float> RoomLayout::parseFloat(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes no leading "+", which decimal texts may carry.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Refuses text with no number or one out of double's range, text left over after the number, and
  // "inf" or "nan", which from_chars itself accepts.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<std::string> RoomLayout::fileUrl(const std::string& houseId, std::string_view extension) {
  int32_t id = 0;
  const auto r = std::from_chars(houseId.data(), houseId.data() + houseId.size(), id);
  if (houseId.empty() || r.ec != std::errc() || r.ptr != houseId.data() + houseId.size()) return std::nullopt;
  // Built from the parsed number, not the text, so leading zeros vanish: "0012345" gives 12/12345
  // plus the extension. Ids below 1000 lie in folder 0.
  return GlobalVars::jsonURL + std::to_string(id / 1000) + "/" + std::to_string(id) + std::string(extension);
}

std::string RoomLayout::write(int32_t userid, const std::vector<roomObjInfo>& objects) {
  std::string out;
  out.reserve(64 + objects.size() * 360);
  out += "{\"userid\":";
  out += std::to_string(userid);
  out += ",\"roomobjs\":[";
  for (size_t i = 0; i < objects.size(); ++i) {
    const roomObjInfo& o = objects[i];
    if (i > 0) out += ',';
    out += '{';
    appendVector(out, "position", o.position);
    appendVector(out, "rotation", o.rotation);
    appendVector(out, "scale", o.scale);
    appendInt(out, "fma_id", o.fma_id);
    appendInt(out, "fm_id", o.fm_id);
    appendInt(out, "item_id", o.item_id);
    appendTextMember(out, "sp_id", o.sp_id);
    appendTextMember(out, "objname", o.objname);
    appendTextMember(out, "description", o.description);
    appendInt(out, "maker_id", o.maker_id);
    appendTextMember(out, "maker_name", o.maker_name);
    appendTextMember(out, "make_date", o.make_date);
    appendInt(out, "gold", o.gold);
    appendInt(out, "money", o.money);
    appendInt(out, "backup_fma_id", o.backup_fma_id);
    appendKey(out, "function_id");
    appendText(out, o.function_id);
    out += '}';
  }
  out += "]}";
  return out;
}

std::string RoomLayout::encode(int32_t userid, const std::vector<roomObjInfo>& objects) {
  return DESUtils::Encode(write(userid, objects));
}

// A cipher failure is reported in the result instead of thrown, and leaves `into` untouched.
RoomLayout::ReadResult RoomLayout::read(std::string_view body, Records& into) {
  std::string text;
  try {
    text = DESUtils::Decode(std::string(body));
  } catch (const DESUtils::Failure& e) {
    return ReadResult{0, 0, std::string("not a layout file: ") + e.what()};
  }
  return readText(text, into);
}

RoomLayout::ReadResult RoomLayout::readText(std::string_view json, Records& into) {
  ReadResult result;
  auto document = platform::parseBodyDocument(json);
  if (!document) {
    result.failure = "RoomConfig parse json error: " + document.error();
    return result;
  }
  try {
    const BodyReader top{BodyValue(document->root())};
    // The value is dropped; the call is there for its check. A body without an integer userid
    // throws here, lands in the outer catch and fails before the first append.
    top.asInt("userid");
    const BodyArray objects = top.array("roomobjs");
    size_t index = 0;
    for (const BodyValue entry : objects) {
      try {
        into.push_back(readObject(BodyReader(entry)));
        ++result.appended;
      } catch (const BodyError& e) {
        // One bad object costs only itself: the pieces around it are the user's too.
        ++result.skipped;
        Log4U::LogWarning("RoomConfig room object", index, "skipped:", e.what());
      }
      // Counted for skipped objects too, so the logged index is the position in the file: with the
      // second of three bad, the warning names 1.
      ++index;
    }
  } catch (const BodyError& e) {
    result.failure = e.what();
  }
  return result;
}

std::vector<RoomExpiry> RoomLayout::readExpiry(std::string_view body, std::string& failure) {
  std::vector<RoomExpiry> out;
  failure.clear();
  auto tree = platform::parseJsonTree(body);
  if (!tree) {
    failure = "RoomConfig parse json error: " + tree.error();
    return out;
  }
  if (!tree->is_array()) {
    failure = "the expiry list is not an array";
    return out;
  }
  // Entries are kept as they are read and the first bad one ends the loop: if the second of three
  // lacks "gold", one entry comes back with `failure` set.
  try {
    for (const auto& entry : *tree) {
      const BodyReader e{BodyValue(entry)};
      out.push_back(RoomExpiry{e.asInt("id"), e.asInt("expire_time"), e.asInt("gold"), e.asInt("money")});
    }
  } catch (const BodyError& e) {
    failure = e.what();
  }
  return out;
}

}  // namespace lumivale
