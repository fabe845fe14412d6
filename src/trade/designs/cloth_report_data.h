#pragma once
// One report on a clothing design.

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale {

struct ClothReportData {
  int32_t id = 0;
  int32_t cloth_id = 0;
  int32_t user_id = 0;
  std::string nickname;
  std::string content;
  std::vector<std::string> picList;  // names of the report's photos
};

}  // namespace lumivale
