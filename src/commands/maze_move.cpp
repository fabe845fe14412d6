/*
 * Takes a web reply from raw text to a scene change. The text overload parses it and hands the
 * JSON tree to the other overload, which stops on a refused reply, reads the scene id and level,
 * and carries out the move. On Android the move goes through the host; on a desktop player it
 * becomes a request string for BaseData. No state is kept between calls.
 */
#include "commands/maze_move.h"

#include <charconv>

#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/application.h"
#include "platform/json_body.h"

namespace lumivale {

std::optional<int32_t> MazeMove::sceneIdOf(const std::string& text) {
  int32_t id = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, id);
  // from_chars stops at the first character that does not fit, so "12a" yields 12 without an error
  // and is rejected by the end check; "99999999999" fails as out of range.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return id;
}

std::optional<MazeMove> MazeMove::read(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto sid = reply.find("scene_id");
  auto lv = reply.find("level");
  if (sid == reply.end() || !sid->is_string() || lv == reply.end() || !lv->is_number_integer()) return std::nullopt;
  auto id = sceneIdOf(sid->get<std::string>());
  // Taken as 64 bits first, so that a level such as 3000000000 is refused below instead of being
  // narrowed to a different int32_t.
  const int64_t level = lv->get<int64_t>();
  if (!id || level < INT32_MIN || level > INT32_MAX) return std::nullopt;
  return MazeMove{*id, static_cast<int32_t>(level)};
}

// Written from the number read, not from the reply's text: whatever the reply held, the request
// names a scene id and nothing else.
std::string MazeMove::levelRequest(int32_t sceneId) {
  Json scene{{"sceneName", "7000000"}, {"jump", 1}, {"sid", std::to_string(sceneId)}, {"room_ownerid", BaseData::kMazeOwner},
             {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}};
  return scene.dump();
}

std::string MazeMove::exitRequest() {
  Json out{{"sceneName", "8000007"}, {"jump", 1}, {"sid", "8000007"}, {"pos_x", "13.97"}, {"pos_y", "10"}, {"pos_z", "-46"}};
  return out.dump();
}

void MazeMove::loadHere() const {
  if (engine::Application::isAndroid() || engine::Application::isIPhone()) return;
  BaseData* data = BaseData::instance.get();
  if (!data) return;
  // The level alone decides: with level 0 the scene id from the reply is not used.
  data->Load(level > 0 ? levelRequest(sceneId) : exitRequest());
}

void MazeMove::go() const {
  if (engine::Application::isAndroid()) {
    HostMessage::receiveSysMsg(level != 0 ? "您被传送到第" + std::to_string(level) + "层" : std::string("您被传送出了迷宫"));
    HostMessage::reloadScene(sceneId);
    return;
  }
  loadHere();
}

void MazeMove::xunbaoCallBack(const Json& reply) {
  if (HttpHelper::ShowReplyError(reply)) return;
  if (auto move = read(reply))
    move->go();
  else
    Log4U::LogWarning("maze move: no scene id and level in the reply");
}

void MazeMove::xunbaoCallBack(const std::optional<std::string>& reply) {
  if (!reply || reply->empty()) return;
  auto json = platform::parseJsonTree(*reply);
  if (!json || !json->is_object()) {
    Log4U::LogWarning("maze move: the reply is no JSON object");
    return;
  }
  xunbaoCallBack(*json);
}

}  // namespace lumivale
