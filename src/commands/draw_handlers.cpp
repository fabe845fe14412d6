// The draw-and-guess commands: the drawer's operations and stroke points replayed on this board.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "games/draw/draw_guess_opener.h"
#include "games/draw/game_manager.h"

namespace lumivale {

namespace Logic = Tracewood::SketchAndFill::Logic;

void SocketBaseModel::OnReceiveOf(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t opertype = m.asInt("opertype");
    const std::string toolName = m.optText("toolName", "");
    const bool content = m.has("toolContentName");
    const std::string toolContentName = content ? m.asText("toolContentName") : std::string();
    const int32_t thicknessId = content ? m.optInt("thicknessId", -1) : -1;
    // Positions are numbers, whole or not (a stroke's begin carries 0, 0, 0).
    glm::vec3 position(0);
    if (m.has("posx")) position = {m.asFloat("posx"), m.asFloat("posy"), m.asFloat("posz")};
    if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get())
      opener->operate(opertype, toolName, toolContentName, thicknessId, position);
  });
}

void SocketBaseModel::OnReceiveOh(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const glm::vec3 point{m.asFloat("posx"), m.asFloat("posy"), m.asFloat("posz")};
    if (Logic::GameManager* board = Logic::GameManager::instance()) board->_receivePosQueue.Enqueue(point);
  });
}

}  // namespace lumivale
