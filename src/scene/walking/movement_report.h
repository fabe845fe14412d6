#pragma once
// The pieces of the movement reports the own avatar sends ("ca", "bf", "cb"): floats as the
// shortest decimal that reads back as the same single-precision value (so bodies carry "2.3", not
// the double nearest to 2.3f), points as {"x","y","z"}, and the "bf" body of a position with its
// facing and posture text.

#include <glm/glm.hpp>
#include <string>

#include "core/bus/message.h"

namespace lumivale::movement_report {

double Float(float value);
Json Point(glm::vec3 p);
// {"pos_x","pos_y","pos_z","action":{"route_x","route_y","route_z","t"}}
Json Position(glm::vec3 pos, glm::vec3 route, const std::string& t);
// Through the transport, as every sender does (stamp 0, argument 20).
void Send(const char* code, Json body);

}  // namespace lumivale::movement_report
