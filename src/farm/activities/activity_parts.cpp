/*
 * Gives the activity popups their shared tools: web posts and socket commands, small text and
 * number rules, and shortcuts for building labels, pictures and buttons. A post adds the login
 * token, waits, and fills the caller's Reply only when a JSON object came back. It writes through
 * the caller's pointer after the wait, so the Reply must live until the task ends, as a local of
 * the awaiting coroutine does.
 */
#include "farm/activities/activity_parts.h"

#include "core/dialogs/result_tips.h"
#include "core/log/log4u.h"
#include "core/web/global_vars.h"
#include "core/web/web_posts.h"
#include "platform/json_body.h"
#include "core/dialogs/rich_text.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "scene/menus/room_view.h"
#include "scene/walking/player_controler.h"

#include <algorithm>

namespace lumivale::activity {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void closeAndWalk(engine::GameObject& popup) {
  InventorySystem::closeDialog(popup);
  SelfPlayerController::enablePlayer();
}

void send(const std::string& code, Json body) {
  // Without a network manager the command is dropped; it is not queued for later.
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

std::string token() { return BaseData::uuid.value_or(std::string()); }

bool isOwn(int32_t userId) { return User::instance && User::instance->user_id == userId; }

// Path and fields are taken by value so that the coroutine owns them across the wait; `owner` is
// used only before it.
engine::Task post(engine::Behaviour& owner, std::string path, platform::FormFields fields, Reply* out) {
  fields.insert(fields.begin(), {"Token", token()});
  auto request = WebPosts::Of(owner.gameObject()).Post(GlobalVars::webRoot + path, fields);
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogInfo(path, ": ", request->error);
    co_return;
  }
  auto answer = platform::parseJsonTree(request->text);
  if (!answer || !answer->is_object()) {
    Log4U::LogWarning(path, ": the answer is no JSON object");
    co_return;
  }
  out->arrived = true;
  // The mere presence of "error" refuses the reply, whatever its type; only a string can be
  // toasted.
  if (auto it = answer->find("error"); it != answer->end()) {
    out->refused = true;
    if (it->is_string()) toast(it->get<std::string>());
  }
  // Moved last because `it` points into the answer. A refused reply carries its body too.
  out->body = std::move(*answer);
}

std::string plainName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // The four characters are ASCII, so going byte by byte cannot split a multi-byte UTF-8
  // character.
  for (char c : text)
    if (c != '[' && c != ']' && c != '<' && c != '>') out += c;
  return out;
}

// At most one advance happens per call, however large dt is. Starting with speed 3 and no gap, the
// highlight advances three times, with gaps of 1/3 and 1/2 between them; the third advance brings
// speed to 0, and the same call answers true. With n = 0 the index stays, but the countdown still
// runs out.
bool stepSpin(bool& spinning, int32_t& activeChoice, float& timeToNextSwitch, float& speed, int32_t n, float dt) {
  if (!spinning) return false;
  if (timeToNextSwitch <= 0 && speed >= 1) {
    if (n > 0) activeChoice = (activeChoice + 1) % n;
    timeToNextSwitch = 1.0f / speed;
    speed -= 1;
  }
  timeToNextSwitch -= dt;
  if (speed >= 1) return false;
  spinning = false;
  return true;
}

std::optional<int32_t> clampedCount(const std::string& text, int32_t lo, int32_t hi) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  // A lone "-" ends here, as the empty text does.
  if (at >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    // Past the bound the digits that follow change nothing.
    if (value <= hi) value = value * 10 + (text[at] - '0');
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, lo, hi));
}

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
  // An existing button is reused, so asking twice does not add a second one.
  if (auto* button = object.GetComponent<ui::Button>()) return button;
  return object.AddComponent<ui::Button>();
}

engine::GameObject* OpenTemplate(engine::GameObject& holder, const char* prefab, void (*registerTemplate)()) {
  // Runs at every opening, so the function passed in has to cope with a template that is already
  // registered.
  registerTemplate();
  return OpenPanelPopup(holder, prefab);
}

}  // namespace lumivale::activity
