#pragma once
// The records of the family panels: a member of a family, a row of the level table, a ranked
// family and a material an upgrade needs. Each reader takes one object of a web reply and throws
// BodyError on a key that is missing or of another kind, so that a step never shows half a record.

#include <cstdint>
#include <map>
#include <string>

#include "core/bus/body_reader.h"

namespace lumivale {

// Posts in a family: 10 the leader, 8 an elder, anything else an ordinary member.
inline constexpr int32_t kFamilyLeader = 10;
inline constexpr int32_t kFamilyElder = 8;
inline constexpr int32_t kFamilyMember = 0;

struct FamilyMember {
  int32_t user_id = 0;
  int32_t user_sex = 0;
  int32_t activity_value = 0;
  int32_t point = 0;
  int32_t user_level = 0;
  int32_t gang_id = 0;
  int32_t online = 0;
  std::string title;
  std::string user_name;
  int32_t hcp = 0;
  int32_t mcp = 0;
  int32_t post = 0;
  std::string last_login_time;

  // Every key of a members entry, read in the order above.
  static FamilyMember read(const BodyReader& entry);
};

struct LevelType {
  int32_t value = 0;
  int32_t point = 0;
  int32_t members = 0;
  int32_t ringleaders = 0;
  int32_t shopCapacity = 0;

  LevelType() = default;
  LevelType(int32_t value, int32_t point, int32_t members, int32_t ringleaders, int32_t shopCapacity)
      : value(value), point(point), members(members), ringleaders(ringleaders), shopCapacity(shopCapacity) {}

  // The family levels 1 to 8: points of the level, member capacity, managers, shop capacity.
  static std::map<int32_t, LevelType> table();
};

struct FamilyInfo {
  int32_t id = 0;
  std::string name;
  int32_t godfather = 0;
  std::string godfather_name;
  int32_t point = 0;
  int32_t level = 0;
  std::string announcement;
  std::string created_at;  // not in the ranking reply
  int32_t rank = 0;

  // An entry of "gangs"; the rank is its place in the reply, from 1.
  static FamilyInfo read(const BodyReader& entry, int32_t rank);
};

struct FamilyUpGradeData {
  int32_t amount = 0;
  int32_t max_amount = 0;
  int32_t gang_id = 0;
  std::string sp_id;
  std::string sp_name;
  int32_t have_amount = 0;

  // An entry of "sp_list" (its "name" is the display name).
  static FamilyUpGradeData read(const BodyReader& entry);
};

// The post's name: "族长", "长老", and "普通" for every other value.
const char* familyPostName(int32_t post);

}  // namespace lumivale
