#pragma once
// What the marriage panels share: the blocking web requests with the login token, the socket
// commands, the white toasts, opening a panel's popup from its opener, releasing the own avatar
// when a panel closes, and the kind records (weddings, wedding gifts, red envelopes) with their
// pictures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/web/http_helper.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"

namespace lumivale {

// One wedding kind, wedding gift kind or red-envelope kind.
struct MarryModeItemData {
  std::string id;
  std::string name;
  int32_t gold = 0;
  int32_t money = 0;
};
using MarryKinds = std::vector<MarryModeItemData>;

namespace marry {

inline constexpr const char* kAlpha0 = "ItemSprites/alpha0";

std::string token();
void toast(const std::string& text);
void send(const std::string& code, Json body);
// Sends a proposal ("se", "sa"); the proposer then takes the server's marriage notice "sc", which
// the transport would otherwise accept only from a client that has sent an "sc" itself.
void propose(const std::string& code, Json body);
// A blocking post with "Token" first; nothing when the request failed (logged).
std::optional<Json> post(const std::string& path, WebForm form);
// The kinds of a reply's "list"; nothing when it is missing or null.
std::optional<MarryKinds> readKinds(const Json& reply);
// The own avatar may move again.
void release();
// Closes a panel's popup.
void close(engine::GameObject& panel);
// Opens `prefab` through the holder's popup opener (added when missing); the template is made
// first by `makeTemplate`.
engine::GameObject* openPopup(engine::GameObject& holder, const char* prefab, void (*makeTemplate)(), bool background = true,
                              bool registered = true);
// The packaged transparent picture.
void showAlpha(const engine::Ref<ui::Image>& image);
// A picture downloaded and shown whole when the download reports no error; else unchanged.
engine::Task showDownload(std::string url, engine::Ref<ui::Image> image);
// A kind's picture below the resource root.
std::string kindPictureUrl(const std::string& id);
// A user's avatar picture below the web resources.
std::string avatarUrl(int32_t userId);
// Whether a user id is the signed-in user's.
bool isOwn(int32_t userId);

}  // namespace marry
}  // namespace lumivale
