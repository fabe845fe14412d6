/*
 * Keeps one static map from a panel name and field key to a row holding either a function that
 * finds an input or an action. Route runs the action itself, or hands the input back for the
 * caller to fill. Rows have to be registered before Route can find them.
 */
#include "core/host/keyboard_router.h"

#include "core/state/base_data.h"
#include "core/bus/message.h"

namespace lumivale {

// Built on the first call, so rows may be registered during static initialisation in whatever
// order.
std::map<std::pair<std::string, std::string>, KeyboardRouter::Row>& KeyboardRouter::table() {
  static std::map<std::pair<std::string, std::string>, Row> rows;
  return rows;
}

// Registering a pair again replaces its whole row, even one that held an action.
void KeyboardRouter::Register(std::string panel, std::string key, Resolve resolve) {
  table()[{std::move(panel), std::move(key)}] = Row{std::move(resolve), {}};
}

void KeyboardRouter::RegisterAction(std::string panel, std::string key, Action action) {
  table()[{std::move(panel), std::move(key)}] = Row{{}, std::move(action)};
}

ui::InputField* KeyboardRouter::Route(const std::string& panel, const std::string& key, const std::string& text) {
  auto it = table().find({panel, key});
  if (it == table().end()) return nullptr;
  if (it->second.action) {
    it->second.action(text);
    return nullptr;
  }
  return it->second.resolve ? it->second.resolve() : nullptr;
}

void KeyboardRouter::registerCoreEntries() {
  // The board has no field of its own: the guess goes to the server as typed, panel open or not.
  RegisterAction("GameManager", "answer", [](const std::string& text) {
    Json body = Json::object();
    body["answer"] = text;
    BaseData::sendPacket("Og", std::move(body));
  });
}

void KeyboardRouter::reset() { table().clear(); }

}  // namespace lumivale
