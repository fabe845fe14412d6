#pragma once
// What the activities' popups share: their templates built in code (a dialog root, titles, plain
// labels, buttons wired to a handler of the popup), the popups opened by their openers, the
// socket commands and the toasts.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "engine/component.h"
#include "engine/task.h"
#include "platform/http_client.h"
#include "engine/game_object.h"
#include "inventory/items/count_dialog.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace lumivale::activity {

// A white toast, as every activity shows its notices.
void toast(const std::string& text);
// Closes a popup that held the avatar still and lets it walk again.
void closeAndWalk(engine::GameObject& popup);
// Sends `code` with `body` on the game socket (stamp 0, time-out 20).
void send(const std::string& code, Json body);
// The login token, or the empty text.
std::string token();
// Whether `userId` is the signed-in user.
bool isOwn(int32_t userId);

// The answer of a web request: `ok()` when a JSON object without "error" came.
struct Reply {
  bool arrived = false;
  bool refused = false;  // it held "error", which was toasted
  Json body;
  bool ok() const { return arrived && !refused; }
};
// Posts webRoot + path with "Token" first, then `fields`, in the background of `owner`'s object
// (a reply to an object that is gone is dropped); the task ends with the answer in `*out`. A
// request that fails or answers no JSON object is logged and changes nothing; "error" is toasted.
engine::Task post(engine::Behaviour& owner, std::string path, platform::FormFields fields, Reply* out);

// A name as it may go into a system message or a label that reads tags: without "[", "]", "<"
// and ">", so it can neither close nor open a tag.
std::string plainName(const std::string& text);

// One frame of a highlight that runs round n cells and slows down: when the gap is over it moves
// on and the next gap is 1 / speed, one advance fewer to go. Answers true in the frame it stops
// (speed below 1), after which `spinning` is false.
bool stepSpin(bool& spinning, int32_t& activeChoice, float& timeToNextSwitch, float& speed, int32_t n, float dt);

// A count typed by the user: digits (a leading "-" allowed) as a number clamped to [lo, hi];
// nothing for an empty or other text.
std::optional<int32_t> clampedCount(const std::string& text, int32_t lo, int32_t hi);

ui::Text* Title(engine::GameObject& root, const std::string& text, float y);
// A label that shows texts as given (no colour tags read).
ui::Text* Plain(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize = 28);
// A label that reads colour tags.
ui::Text* Rich(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, int fontSize = 28);
ui::Image* Picture(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at);
ui::Button* ButtonOn(engine::GameObject& object);

template <class T>
ui::Button* PanelButton(engine::GameObject& parent, const std::string& name, const std::string& label, glm::vec2 at,
                        T* panel, void (T::*handler)(), glm::vec2 size = {200, 80}) {
  ui::Button* button = ui::Widgets::MakeButton(&parent, name, label, size, at);
  InventorySystem::OnDialogClick(button, panel, handler);
  return button;
}

// Opens the popup template `prefab` through `holder`'s popup opener (registering the template
// first); answers the popup, or nothing.
engine::GameObject* OpenTemplate(engine::GameObject& holder, const char* prefab, void (*registerTemplate)());

}  // namespace lumivale::activity
