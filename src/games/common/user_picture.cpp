/*
 * Builds the address of a user's picture, filed in folders of a thousand ids (12345 lies under
 * "user/12/"), and loads it into a round image.
 */
#include "games/common/user_picture.h"

#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "ui/sprite.h"

namespace lumivale::games {

std::string userPictureUrl(int32_t userId) {
  return GlobalVars::getWebResURL("user/" + std::to_string(userId / 1000) + "/" + std::to_string(userId) +
                                  ".png?default=avata/ic_launcher.png");
}

engine::Task loadUserPicture(int32_t userId, engine::Ref<CircleImage> image, std::function<bool()> stillShows) {
  auto request = DownloadHandle::Start(userPictureUrl(userId));
  co_await request->wait();
  if (request->hasError()) co_return;
  // Asked only after the wait, since the seat may have changed meanwhile; an empty `stillShows`
  // counts as yes.
  if (stillShows && !stillShows()) co_return;
  if (auto texture = request->texture())
    if (CircleImage* shown = image.get()) shown->setSprite(ui::Sprite::FromTexture(std::move(texture)));
}

}  // namespace lumivale::games
