/*
 * Reports a finished task to the server and drops it from the shared open list once the reply
 * names it. The request is sent only for ids still in that list.
 */
#include "core/state/task_constant.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"

namespace lumivale {

void TaskConstant::finishTask(int32_t taskId) {
  auto& tasks = BaseData::taskList;
  if (std::find(tasks.begin(), tasks.end(), taskId) == tasks.end()) return;
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/task/finish_task", {{"Token", BaseData::uuid}, {"tid", taskId}}, 5));
    if (!reply.is_object() || !reply.contains("name")) return;
    const std::string name = BodyReader::toText(reply["name"], "\"name\"");
    ResultTips::ShowToastUI("恭喜您完成任务：" + name, nullptr, RichText::HexColor::White);
    // Comes last, so an exception while reading the name or showing the toast leaves the task
    // open.
    std::erase(tasks, taskId);
  } catch (const std::exception& e) {
    Log4U::LogWarning("finish_task " + std::to_string(taskId) + ": " + e.what());
  }
}

}  // namespace lumivale
