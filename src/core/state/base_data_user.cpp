// The entry points that set the signed-in user: the login token with the user's own record, the
// record the host makes for the fitting room, and profile updates.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/state/base_data.h"
#include "core/state/base_data_args.h"
#include "core/state/base_data_features.h"
#include "core/web/http_helper.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "platform/http_client.h"

namespace lumivale {
namespace {

int32_t requiredInt(const Json& reply, const char* key) {
  auto v = BaseDataArgs::intMember(reply, key);
  if (!v) throw std::runtime_error(std::string("\"") + key + "\" is missing or not a 32-bit integer");
  return *v;
}

std::string requiredText(const Json& reply, const char* key) {
  auto v = BaseDataArgs::textMember(reply, key);
  if (!v) throw std::runtime_error(std::string("\"") + key + "\" is missing or not a text");
  return *v;
}

// The user's own record as the web interface gives it; throws on a member it cannot read, so that
// no half-read record becomes the signed-in user.
std::shared_ptr<User> readOwnRecord(const Json& reply) {
  auto user = std::make_shared<User>();
  user->user_id = requiredInt(reply, "user_id");
  user->nickname = requiredText(reply, "nickname");
  user->sex = requiredInt(reply, "sex");
  user->money = requiredInt(reply, "money");
  user->gold = requiredInt(reply, "gold");
  if (reply.contains("consort_id")) user->consort_id = requiredInt(reply, "consort_id");
  if (reply.contains("consort_name")) user->consort_name = requiredText(reply, "consort_name");
  if (reply.contains("master_info")) {
    const std::string masters = requiredText(reply, "master_info");
    size_t start = 0;
    while (start <= masters.size()) {
      const size_t comma = std::min(masters.find(',', start), masters.size());
      const std::string_view id(masters.data() + start, comma - start);
      if (!id.empty()) {
        auto master = BaseDataArgs::parseInt(id);
        if (!master) throw std::runtime_error("\"master_info\" holds an id that is not a decimal integer");
        if (std::find(user->masterList.begin(), user->masterList.end(), *master) == user->masterList.end())
          user->masterList.push_back(*master);
      }
      start = comma + 1;
    }
  }
  if (reply.contains("gang_id")) user->gang_id = requiredInt(reply, "gang_id");
  if (reply.contains("gang_name")) user->gang_name = requiredText(reply, "gang_name");
  user->special_type = requiredInt(reply, "special_type");
  user->admin_level = requiredInt(reply, "admin_level");
  user->vip_type = requiredInt(reply, "vip_type");
  user->dress_effects = requiredText(reply, "dress_effects");
  user->honor = requiredInt(reply, "honor");
  user->talk_box_color = requiredInt(reply, "talk_box_color");
  user->sign = requiredText(reply, "sign");
  return user;
}

}  // namespace

// The picture loads of the items run on the registered component, which outlives scene changes.
BaseData* BaseData::owner(BaseData* caller) { return target() ? target() : caller; }

void BaseData::ReceiveUuidFromAndroid(const std::string& token) {
  uuid = token;
  // The token itself never goes to a log line, whatever would write it there (a server echoing it,
  // a URL or form that carries it).
  engine::Debug::MaskInEveryLine(token);
  engine::Debug::MaskInEveryLine(platform::formEncode({{"", token}}).substr(1));
  engine::Debug::Log("ReceiveUuidFromAndroid: the host handed over a login token of " + std::to_string(token.size()) +
                     " characters");
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/user/get_self_info", {{"Token", *uuid}}, 5));
    // An "error" reply is the server's message to the user, not a user record.
    if (HttpHelper::ShowReplyError(reply)) return;
    auto user = readOwnRecord(reply);
    User::instance = user;
    engine::Debug::Log("ReceiveUuidFromAndroid: own record loaded, user " + std::to_string(user->user_id));
    user->itemList = User::LoadItems(owner(this), 1);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("RoomConfig parse json error: ") + e.what());
  }
}

void BaseData::setCloth(const std::string& jsonStr) {
  auto arg = BaseDataArgs::objectArg("setCloth", jsonStr);
  if (!arg) return;
  auto id = BaseDataArgs::intMember(*arg, "user_id");
  auto nickname = BaseDataArgs::textMember(*arg, "nickname");
  auto sex = BaseDataArgs::intMember(*arg, "sex");
  if (!id || !nickname || !sex)
    return BaseDataArgs::dropped("setCloth", "\"user_id\" and \"sex\" (integers) and \"nickname\" are required");
  auto user = std::make_shared<User>();
  user->user_id = *id;
  user->nickname = *nickname;
  user->sex = *sex;
  User::instance = user;
  try {
    user->itemList = User::LoadItems(owner(this), 0);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("setCloth: the items cannot be loaded: ") + e.what());
  }
}

void BaseData::updateUserInfo(const std::string& jsonStr) {
  auto arg = BaseDataArgs::objectArg("updateUserInfo", jsonStr);
  if (!arg) return;
  // Every present member is read before any is applied: a bad one changes nothing.
  BaseDataFeatures::ProfileUpdate update;
  bool readable = true;
  if (arg->contains("honor")) readable &= (update.honor = BaseDataArgs::intMember(*arg, "honor")).has_value();
  if (arg->contains("special_type"))
    readable &= (update.special_type = BaseDataArgs::intMember(*arg, "special_type")).has_value();
  if (arg->contains("sign")) readable &= (update.sign = BaseDataArgs::textMember(*arg, "sign")).has_value();
  if (!readable)
    return BaseDataArgs::dropped("updateUserInfo", "\"honor\" and \"special_type\" are integers, \"sign\" a text");
  if (User* user = User::instance.get()) {
    if (update.honor) user->honor = *update.honor;
    if (update.special_type) user->special_type = *update.special_type;
    if (update.sign) user->sign = *update.sign;
  }
  if (auto& copyToAvatar = BaseDataFeatures::slots().updateAvatarProfile) copyToAvatar(update);
}

}  // namespace lumivale
