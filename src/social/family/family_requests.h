#pragma once
// What every family panel's web requests share: background form posts owned by the object that
// sends them (a reply to a panel that is gone is dropped), the failure and "error" rules, the
// emblem uploads and the pictures of families and members.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/message.h"
#include "core/widgets/base_image.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "platform/http_client.h"

namespace lumivale::family {

inline constexpr const char* kNetworkFailed = "网络连接失败，请稍后再试！";
inline constexpr const char* kEmblemUpdated = "图标更新成功";

// The login token as the "Token" field.
std::string token();
// A white toast.
void toast(const std::string& text);

struct Reply {
  bool arrived = false;  // the server answered with a JSON object
  bool refused = false;  // the answer held "error", which was shown
  Json body;             // the answer when it arrived
  bool ok() const { return arrived && !refused; }
};

// Posts GlobalVars::webRoot + path with "Token" first, then `fields`, through the background posts
// of `owner`'s object; the task ends when the answer is in `*out`. A transport or HTTP failure is
// logged (error text, a line feed, the reply body) and toasted as kNetworkFailed; an answer that
// is no JSON object is logged and toasted the same; an "error" text is toasted (a null one is not).
engine::Task post(engine::Behaviour& owner, std::string path, platform::FormFields fields, Reply* out);

// A multipart emblem upload: a failure's error text or the answer's "error" is toasted, and
// otherwise (an empty answer too) kEmblemUpdated; `*succeeded` tells which.
engine::Task uploadEmblem(engine::Behaviour& owner, std::string url, platform::FormFields fields,
                          std::vector<platform::MultipartPart> files, bool* succeeded);

// "gang/" + id / 2000 + "/" + id + ".png?default=avata/gang.png" below the web resources.
std::string emblemUrl(int32_t gangId);
// "user/" + id / 1000 + "/" + id + ".png?default=avata/ic_launcher.png" below the web resources.
std::string userPictureUrl(int32_t userId);

// Fetches a picture (a plain GET) into `*out`, which stays empty on failure; `logged` writes
// "图片地址:" + the address and, on failure, "错误" + the error text, as the emblems do.
engine::Task fetchPicture(std::string url, std::shared_ptr<engine::Texture2D>* out, bool logged);
// Fetches a picture and shows it whole in `image` when it came without error; the
// image keeps what it showed otherwise. `logged` writes "图片地址:" + the address and, on failure,
// "错误" + the error text, as the emblems do.
engine::Task showPicture(std::string url, engine::Ref<BaseImage> image, bool logged);

// The members of an answer read by `read` (which throws BodyError on a missing or mistyped key);
// false, with a log line naming the step, when one is missing.
template <class Read>
bool readAnswer(const char* step, Read&& read);
void logUnreadable(const char* step, const std::exception& e);

template <class Read>
bool readAnswer(const char* step, Read&& read) {
  try {
    read();
    return true;
  } catch (const std::exception& e) {
    logUnreadable(step, e);
    return false;
  }
}

}  // namespace lumivale::family
