/*
 * Converts web reply objects into plain records and supplies the fixed level table and post names.
 * Each reader fills a local record and returns it only after its last key was read, so an
 * exception leaves the caller without a partial one. No state is kept between calls.
 */
#include "social/family/family_records.h"

#include <limits>

namespace lumivale {

FamilyMember FamilyMember::read(const BodyReader& e) {
  FamilyMember m;
  m.user_id = e.asInt("user_id");
  m.user_sex = e.asInt("user_sex");
  m.activity_value = e.asInt("activity_value");
  m.point = e.asInt("point");
  m.user_level = e.asInt("user_level");
  m.gang_id = e.asInt("gang_id");
  m.online = e.asInt("online");
  m.title = e.asText("title");
  m.user_name = e.asText("user_name");
  m.hcp = e.asInt("hcp");
  m.mcp = e.asInt("mcp");
  m.post = e.asInt("post");
  m.last_login_time = e.asText("last_login_time");
  return m;
}

std::map<int32_t, LevelType> LevelType::table() {
  // Columns follow the constructor: value, point, members, ringleaders, shopCapacity. Level 4 thus
  // has 200 members and 5 ringleaders. Level 8 holds the largest `int32_t`, which no point total
  // of that type can exceed.
  const LevelType rows[] = {{1, 3000, 25, 2, -1},      {2, 12500, 50, 3, -1},   {3, 50000, 100, 4, -1},
                            {4, 200000, 200, 5, 12},   {5, 500000, 300, 6, 32}, {6, 750000, 300, 8, 32},
                            {7, 1000000, 300, 10, 32}, {8, std::numeric_limits<int32_t>::max(), 300, 15, 32}};
  std::map<int32_t, LevelType> levels;
  for (const LevelType& row : rows) levels.emplace(row.value, row);
  return levels;
}

FamilyInfo FamilyInfo::read(const BodyReader& e, int32_t rank) {
  FamilyInfo f;
  f.id = e.asInt("id");
  f.level = e.asInt("level");
  f.name = e.asText("name");
  f.godfather = e.asInt("godfather");
  f.godfather_name = e.asText("godfather_name");
  f.announcement = e.asText("announcement");
  f.point = e.asInt("point");
  // The rank comes from the caller, since the entry itself isn't asked for one.
  f.rank = rank;
  return f;
}

FamilyUpGradeData FamilyUpGradeData::read(const BodyReader& e) {
  FamilyUpGradeData d;
  d.amount = e.asInt("amount");
  d.max_amount = e.asInt("max_amount");
  d.gang_id = e.asInt("gang_id");
  d.sp_id = e.asText("sp_id");
  d.sp_name = e.asText("name");
  d.have_amount = e.asInt("have_amount");
  return d;
}

// The result points to a string literal, so callers never free it.
const char* familyPostName(int32_t post) {
  if (post == kFamilyLeader) return "族长";
  if (post == kFamilyElder) return "长老";
  return "普通";
}

}  // namespace lumivale
