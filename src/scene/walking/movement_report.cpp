/*
 * Builds the JSON bodies of the movement reports and hands them to the network manager.
 */
#include "scene/walking/movement_report.h"

#include "core/net/network_manager.h"
#include "core/state/base_data_args.h"

namespace lumivale::movement_report {

// The detour through text matters: 2.3f widened directly is about 2.29999995, while parsing "2.3"
// gives the double written as 2.3.
double Float(float value) { return std::stod(BaseDataArgs::floatText(value)); }

Json Point(glm::vec3 p) {
  Json j = Json::object();
  j["x"] = Float(p.x);
  j["y"] = Float(p.y);
  j["z"] = Float(p.z);
  return j;
}

Json Position(glm::vec3 pos, glm::vec3 route, const std::string& t) {
  Json a = Json::object();
  a["route_x"] = Float(route.x);
  a["route_y"] = Float(route.y);
  a["route_z"] = Float(route.z);
  a["t"] = t;
  Json bf = Json::object();
  bf["pos_x"] = Float(pos.x);
  bf["pos_y"] = Float(pos.y);
  bf["pos_z"] = Float(pos.z);
  bf["action"] = std::move(a);
  return bf;
}

void Send(const char* code, Json body) {
  // Without a network manager the report is dropped.
  if (auto* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

}  // namespace lumivale::movement_report
