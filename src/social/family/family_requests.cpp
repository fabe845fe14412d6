/*
 * Carries the family panels' web traffic: form posts, emblem uploads and picture downloads, each a
 * coroutine that waits for its transfer and then writes through a pointer of the caller's.
 * Failures are reported here by toast or log, so callers only test the result and stop. The
 * targets of those pointers must stay alive until the task ends.
 */
#include "social/family/family_requests.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/web_posts.h"
#include "platform/json_body.h"
#include "ui/sprite.h"

namespace lumivale::family {

namespace {

// The text of an "error" member; nothing for null.
std::optional<std::string> errorText(const Json& answer) {
  // Text is returned bare and other kinds as JSON: an error of {"code":3} is shown in just that
  // form.
  const auto it = answer.find("error");
  if (it == answer.end() || it->is_null()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// Without a stored uuid the field is still sent, with empty text.
std::string token() { return BaseData::uuid.value_or(""); }

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void logUnreadable(const char* step, const std::exception& e) { Log4U::LogWarning(step, ": ", e.what()); }

// `path` and `fields` are taken by value so that the coroutine owns them across the wait.
engine::Task post(engine::Behaviour& owner, std::string path, platform::FormFields fields, Reply* out) {
  fields.insert(fields.begin(), {"Token", token()});
  auto request = WebPosts::Of(owner.gameObject()).Post(GlobalVars::webRoot + path, fields);
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogInfo(request->failure());
    toast(kNetworkFailed);
    // `*out` is left untouched on failure, so pass a fresh `Reply`; its defaults make `ok()`
    // false.
    co_return;
  }
  auto answer = platform::parseJsonTree(request->text);
  if (!answer || !answer->is_object()) {
    Log4U::LogWarning(path, ": the answer is no JSON object: ", request->text);
    toast(kNetworkFailed);
    co_return;
  }
  out->arrived = true;
  if (answer->contains("error")) {
    // The key's presence alone refuses the answer: {"error":null} makes `ok()` false without a
    // toast.
    out->refused = true;
    if (auto text = errorText(*answer)) toast(*text);
  }
  // The move comes last because the error check above still reads the answer.
  out->body = std::move(*answer);
}

engine::Task uploadEmblem(engine::Behaviour& owner, std::string url, platform::FormFields fields,
                          std::vector<platform::MultipartPart> files, bool* succeeded) {
  *succeeded = false;
  // Unlike `post`, this takes a complete address and adds no token; the caller supplies whatever
  // fields are needed.
  auto request = WebPosts::Of(owner.gameObject()).Upload(url, fields, std::move(files));
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogInfo(request->failure());
    toast(request->error.empty() ? std::string(kNetworkFailed) : request->error);
    co_return;
  }
  if (!request->text.empty()) {
    auto answer = platform::parseJsonTree(request->text);
    // Only an answer that says nothing else is a success.
    if (!answer || !answer->is_object()) {
      Log4U::LogWarning("emblem upload: the answer is no JSON object: ", request->text);
      toast(kNetworkFailed);
      co_return;
    }
    if (answer->contains("error")) {
      if (auto text = errorText(*answer)) toast(*text);
      co_return;
    }
  }
  *succeeded = true;
  toast(kEmblemUpdated);
}

std::string emblemUrl(int32_t gangId) {
  // Integer division picks the folder: family 4321 is at gang/2/4321.png.
  return GlobalVars::getWebResURL("gang/" + std::to_string(gangId / 2000) + "/" + std::to_string(gangId) +
                                  ".png?default=avata/gang.png");
}

std::string userPictureUrl(int32_t userId) {
  // Users are grouped by thousands: user 4321 is at user/4/4321.png.
  return GlobalVars::getWebResURL("user/" + std::to_string(userId / 1000) + "/" + std::to_string(userId) +
                                  ".png?default=avata/ic_launcher.png");
}

engine::Task fetchPicture(std::string url, std::shared_ptr<engine::Texture2D>* out, bool logged) {
  auto download = DownloadHandle::Start(url);
  co_await download->wait();
  if (logged) Log4U::LogInfo("图片地址:" + url);
  // A download can end without an error and still hold no texture, so that case gets its own error
  // text.
  const std::string error = download->hasError() ? download->error() : download->texture() ? "" : "the answer is no picture";
  if (!error.empty()) {
    if (logged) Log4U::LogInfo("错误" + error);
    co_return;
  }
  *out = download->texture();
}

engine::Task showPicture(std::string url, engine::Ref<BaseImage> image, bool logged) {
  std::shared_ptr<engine::Texture2D> texture;
  engine::Task fetch = fetchPicture(std::move(url), &texture, logged);
  co_await fetch;
  if (!texture) co_return;
  // The image is looked up only after the download, as it may have gone meanwhile.
  if (BaseImage* shown = image.get()) shown->setSprite(ui::Sprite::FromTexture(std::move(texture)));
}

}  // namespace lumivale::family
