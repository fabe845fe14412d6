// The activities' commands: the captcha check of a fishing turn.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/captcha/chest_box_valid.h"

namespace lumivale {

void SocketBaseModel::OnReceivefz(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    // Only the fisher is asked: a check meant for another player is not this user's to answer.
    if (!activity::isOwn(userId)) return;
    if (ChestBoxValidOpener* opener = ChestBoxValidOpener::Instance.get()) opener->openValid("", 2);
  });
}

void SocketBaseModel::OnReceivefi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    if (!dealJson(param)) return;
    if (ChestBoxValidGrid* grid = ChestBoxValidGrid::Instance.get()) grid->close();
  });
}

}  // namespace lumivale
