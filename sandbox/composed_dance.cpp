/*
 * Splits a dance's comma-joined clip text into a JSON list, and joins a list of clips back into
 * such text.
 */
#include "composed_dance.h"

namespace lumivale::sandbox {

std::optional<Json> ComposedDance::actionList(const Json& body) {
  auto actions = body.find("actions");
  if (actions == body.end() || !actions->is_string()) return std::nullopt;
  const std::string& text = actions->get_ref<const std::string&>();
  Json list = Json::array();
  size_t from = 0;
  while (from <= text.size()) {
    // With no comma left, the text's end stands in: "a,,b" gives ["a", "b"], and from becomes 5,
    // past size 4.
    const size_t comma = std::min(text.find(',', from), text.size());
    if (comma > from) list.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  if (list.empty()) return std::nullopt;
  return list;
}

Json ComposedDance::request(const std::vector<std::string>& clips) {
  std::string text;
  for (const auto& c : clips) text += (text.empty() ? "" : ",") + c;
  return Json{{"actions", text}};
}

}  // namespace lumivale::sandbox
