/*
 * Turns a user id into a picture address and downloads it in a coroutine, which LoadImage restarts
 * on each call.
 */
#include "core/widgets/down_image.h"

#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "engine/game_object.h"
#include "ui/raw_image.h"

namespace lumivale {

void DownImage::LoadImage(int32_t user_id) {
  StopAllCoroutines();
  // Integer division groups ids by thousand: 12345 gives "user/12/12345.png".
  StartCoroutine(load(GlobalVars::getWebResURL("user/" + std::to_string(user_id / 1000) + "/" + std::to_string(user_id) +
                                               ".png?default=avata/ic_launcher.png")));
}

engine::Task DownImage::load(std::string url) {
  auto handle = DownloadHandle::Start(std::move(url));
  co_await handle->wait();
  if (handle->hasError()) co_return;
  auto picture = handle->texture();
  if (!picture) co_return;
  // Looked up only after the wait, so an object without a RawImage is simply skipped.
  if (auto* image = gameObject().GetComponent<ui::RawImage>()) image->texture = std::move(picture);
}

}  // namespace lumivale
