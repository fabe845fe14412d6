/*
 * Lays a second text over the target as its underline: takes the target's first child or a clone,
 * stretches it, measures a single "_" in it and fills it to the target's width.
 */
#include "core/widgets/text_under_line.h"

#include <cmath>
#include <string>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

void TextUnderLine::CreatUnderLine() {
  ui::Text* target = targetText.get();
  if (!target) return;
  engine::GameObject& holder = target->gameObject();
  ui::Text* line = nullptr;
  // A clone becomes the target's child below, so the next call finds and reuses it.
  if (holder.childCount() > 0) {
    line = holder.child(0)->GetComponent<ui::Text>();
  } else if (engine::GameObject* copy = ui::Prefabs::Instantiate(holder, holder.parent())) {
    line = copy->GetComponent<ui::Text>();
  }
  if (!line) {
    engine::Debug::LogWarning("TextUnderLine: \"" + holder.name() + "\" has no text to underline with");
    return;
  }
  ui::RectTransform& rt = ui::RectTransform::Of(line->gameObject());
  rt.SetParent(&holder, true);
  rt.Stretch();
  rt.setAnchoredPosition({0, 0});
  line->transform().setLocalScale({1, 1, 1});
  line->setText("_");
  // nearbyint rounds a half to the even neighbour, as the layout code this mirrors did.
  const long n = std::lround(std::nearbyint(target->preferredWidth() / line->preferredWidth()));
  // A target 100 wide over a "_" of 8 gives 12.5, rounded to 12, so 13 are written.
  line->setText(std::string(static_cast<size_t>(n > 0 ? n : 0) + 1, '_'));
}

}  // namespace lumivale
