#include "farm/activities/activity_parts.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "scene/menus/room_view.h"

namespace lumivale::activity {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

std::string token() { return BaseData::uuid.value_or(std::string()); }

bool isOwn(int32_t userId) { return User::instance && User::instance->user_id == userId; }

ui::Text* Title(engine::GameObject& root, const std::string& text, float y) {
  ui::Text* title = ui::Widgets::Label(&root, "Title", text, {600, 60}, {0, y});
  title->setFontSize(40);
  title->alignment = ui::TextAnchor::MiddleCenter;
  return title;
}

ui::Text* Plain(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize) {
  ui::Text* label = ui::Widgets::Label(&parent, name, {}, size, at);
  label->setSupportRichText(false);
  label->setFontSize(fontSize);
  label->alignment = ui::TextAnchor::MiddleCenter;
  return label;
}

ui::Text* Rich(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize) {
  ui::Text* label = Plain(parent, name, size, at, fontSize);
  label->setSupportRichText(true);
  return label;
}

ui::Image* Picture(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) {
  return ui::Widgets::MakeImage(&parent, name, size, at);
}

ui::Button* ButtonOn(engine::GameObject& object) {
  if (auto* button = object.GetComponent<ui::Button>()) return button;
  return object.AddComponent<ui::Button>();
}

engine::GameObject* OpenTemplate(engine::GameObject& holder, const char* prefab, void (*registerTemplate)()) {
  registerTemplate();
  return OpenPanelPopup(holder, prefab);
}

}  // namespace lumivale::activity
