#pragma once
// The room layout file (".set") and the expiry list (".json") of a house, for the whole client:
// where they lie, the reader the room loading uses and the writer of the room editor.
//
// A layout is the Base64 text of the DES-CBC/PKCS7 ciphertext (DESUtils) of one JSON object
// {"userid": int, "roomobjs": [room object, ...]}. A room object is written with sixteen keys in a
// fixed order; its coordinates travel as texts ("%.7G": "0.0001", "1E-05", "1E+07", a point
// whatever the locale) and its integers as 32-bit JSON integers. The writer is compact and writes
// every character outside printable ASCII as an upper-case "\uXXXX" escape, a text without a value
// as null; the reader takes any JSON, and null texts as empty.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/records/obj_property.h"

namespace lumivale {

// A vector of a layout being written: each coordinate as its decimal text.
struct V3D {
  std::string x, y, z;
  V3D() = default;
  V3D(std::string x_, std::string y_, std::string z_) : x(std::move(x_)), y(std::move(y_)), z(std::move(z_)) {}
  static V3D of(glm::vec3 v);
};

// One object of a layout being written, members in the order of their keys in the file. A text
// without a value (nullopt) is written as null.
struct roomObjInfo {
  V3D position, rotation, scale;
  int32_t fma_id = 0, fm_id = 0, item_id = 0;
  std::optional<std::string> sp_id, objname, description;
  int32_t maker_id = 0;
  std::optional<std::string> maker_name, make_date;
  int32_t gold = 0, money = 0, backup_fma_id = 0;
  std::optional<std::string> function_id;

  // From a placed object's record and placement; empty texts have no value.
  static roomObjInfo of(const ObjProperty& record, glm::vec3 position, glm::vec3 eulerAngles, glm::vec3 scale);
};

// One entry of the expiry list.
struct RoomExpiry {
  int32_t id = 0;
  int32_t expire_time = 0;
  int32_t gold = 0, money = 0;
};

class RoomLayout {
 public:
  using Records = std::deque<std::shared_ptr<ObjProperty>>;

  // "%.7G" without the locale: at most 7 significant digits, no trailing zeros, a point, and
  // "E" with a signed two-digit exponent for very small or large magnitudes.
  static std::string formatFloat(float value);
  // A whole decimal or exponent text as a float; nothing for anything else (also "", " 1", "1x").
  static std::optional<float> parseFloat(std::string_view text);

  // The layout folder URL + house id / 1000 + "/" + house id + extension (".set" or ".json");
  // nothing for a house id that is not a 32-bit decimal number.
  static std::optional<std::string> fileUrl(const std::string& houseId, std::string_view extension);

  // The JSON text of a layout, exactly as the editor uploads it (before encoding).
  static std::string write(int32_t userid, const std::vector<roomObjInfo>& objects);
  // The file body: write() encoded by DESUtils. Throws DESUtils::Failure on a bad key.
  static std::string encode(int32_t userid, const std::vector<roomObjInfo>& objects);

  // What reading a layout body gave.
  struct ReadResult {
    size_t appended = 0;
    size_t skipped = 0;   // room objects with a missing or mistyped key, each logged
    std::string failure;  // not empty: the body could not be read at all (nothing appended)
  };
  // Decodes a layout body and appends one record per good room object to `into`, in file order.
  // The records carry ids, texts, prices and placement; isDiy, position and expire_time stay 0.
  static ReadResult read(std::string_view body, Records& into);
  // The same for the JSON text itself (no DES layer).
  static ReadResult readText(std::string_view json, Records& into);

  // The expiry list's entries up to the first one with a missing or mistyped key; `failure` tells
  // why the list (or its rest) was not read.
  static std::vector<RoomExpiry> readExpiry(std::string_view body, std::string& failure);
};

}  // namespace lumivale
