#pragma once
// One message of a farm's message list.

#include <cstdint>
#include <string>

namespace lumivale {

struct FarmMessage {
  int32_t id = 0;
  int32_t farm_id = 0;
  int32_t user_id = 0;
  int32_t send = 0;
  int32_t msg_type = 0;
  std::string at_time;
  std::string data_str;
  int32_t to_user_id = 0;
  std::string message;
};

}  // namespace lumivale
