#include "scene/walking/tap_openers.h"

#include "core/bus/message.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"

namespace lumivale {
namespace {

// A table's seat request: "seat" is the placed table's seat id with the table's kind digit.
TapOpeners::ObjectOp seatRequest(const char* code, int kind, bool withPass) {
  return [code, kind, withPass](engine::GameObject& table) {
    const ObjProperty* p = table.GetComponent<ObjProperty>();
    if (!p) {
      // No record, no seat id: asking for seat "0-0-x" would join a table nobody tapped.
      Log4U::LogWarning("game table without its record:", table.name());
      return;
    }
    Json body = Json::object();
    body["seat"] = p->seatId(kind);
    if (withPass) body["pass"] = "";
    if (auto* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
  };
}

TapOpeners defaults() {
  TapOpeners t;
  t.enterTugOfWarTable = seatRequest("ra", 1, true);
  return t;
}

}  // namespace

TapOpeners& TapOpeners::slots() {
  static TapOpeners s = defaults();
  return s;
}

void TapOpeners::reset() { slots() = defaults(); }

}  // namespace lumivale
