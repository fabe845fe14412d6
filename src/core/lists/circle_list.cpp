/*
 * Keeps two lists of the same cells: one in ring order, which gives each cell its angle, and one
 * in drawing order, sorted by scale. Adding, removing, dragging and the automatic turn all end in
 * SetPosiztionByDistance, which places and scales the cells and then fixes the sibling order. A
 * change in the number of cells must go through updateStep first, because the placing relies on
 * the angle between neighbours.
 */
#include "core/lists/circle_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "ui/sibling_order.h"

namespace lumivale {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

// A destroyed cell counts as scale 0, so the sort moves it towards the front of the list.
float scaleOf(const engine::Ref<ui::RectTransform>& cell) {
  ui::RectTransform* rt = cell.get();
  return rt ? rt->transform().localScale().x : 0.0f;
}
}  // namespace

void CircleList::Awake() { ui::RectTransform::Of(gameObject()); }

void CircleList::adopt(ui::RectTransform* cell) { cell->gameObject().SetParent(&gameObject(), true); }

void CircleList::updateStep() {
  // Eight cells stand π/4 apart. A destroyed cell that is still listed counts too and leaves a gap
  // in the ring until it is taken out.
  const size_t n = mItemTransformList.size();
  mDeltaAngle = n > 0 ? kTwoPi / float(n) : 0.0f;
}

void CircleList::AddItem(ui::RectTransform* cell) {
  if (!cell) return;
  adopt(cell);
  mItemTransformList.push_back(cell);
  mAssistmItemTransformList.push_back(cell);
  updateStep();
  SetPosiztionByDistance();
}

void CircleList::InsertItem(int index, ui::RectTransform* cell) {
  if (!cell) return;
  adopt(cell);
  // A negative index inserts at the front, one past the end appends.
  const long at = std::clamp<long>(index, 0, long(mItemTransformList.size()));
  mItemTransformList.insert(mItemTransformList.begin() + at, cell);
  // The place in the drawing list does not matter here: the sort that follows the placing moves
  // the cell to its rank.
  mAssistmItemTransformList.push_back(cell);
  updateStep();
  SetPosiztionByDistance();
}

void CircleList::BatchAddItem(const std::vector<ui::RectTransform*>& cells) {
  for (ui::RectTransform* cell : cells) {
    if (!cell) continue;
    adopt(cell);
    mItemTransformList.push_back(cell);
    mAssistmItemTransformList.push_back(cell);
  }
  // One step update and one placing serve the whole batch, instead of one for each cell.
  updateStep();
  SetPosiztionByDistance();
}

void CircleList::RemoveItem(ui::RectTransform* cell) {
  const engine::Ref<ui::RectTransform> ref(cell);
  std::erase(mItemTransformList, ref);
  std::erase(mAssistmItemTransformList, ref);
  if (cell) engine::GameObject::Destroy(&cell->gameObject());
  updateStep();
  SetPosiztionByDistance();
}

float CircleList::AddToRotateAngle(float delta) {
  mRotateAngle += delta;
  // Rounding down also wraps negative angles: -0.5 becomes 2π - 0.5, about 5.78.
  mRotateAngle -= kTwoPi * std::floor(mRotateAngle / kTwoPi);
  return mRotateAngle;
}

void CircleList::SetPosiztionByDistance() {
  if (mItemTransformList.empty()) return;
  const float cosTilt = std::cos(OriginalRotation), sinTilt = std::sin(OriginalRotation);
  for (size_t k = 0; k < mItemTransformList.size(); ++k) {
    ui::RectTransform* cell = mItemTransformList[k].get();
    if (!cell) continue;
    // Both parts are below 2π, so taking off one full turn is enough.
    float a = mRotateAngle + mDeltaAngle * float(k);
    if (a > kTwoPi) a -= kTwoPi;
    // Cells near the top (the back) bunch together, those near the bottom spread out.
    if (a < kPi) {
      // The ends 0 and π stay where they are and angles between them are pulled towards the top:
      // with AdjustArg 0.2, π/2 becomes 0.3π. The other branch mirrors this, so both halves stay
      // symmetrical.
      a = a * (AdjustArg + (1 - AdjustArg) * a / kPi);
    } else {
      const float b = kTwoPi - a;
      a = kTwoPi - b * (AdjustArg + (1 - AdjustArg) * b / kPi);
    }
    // The point on the upright ellipse, turned clockwise by OriginalRotation about the centre.
    const float x = CenterX + std::sin(a) * RadiusX * cosTilt + std::cos(a) * RadiusY * sinTilt;
    const float y = CenterY + std::cos(a) * RadiusY * cosTilt - std::sin(a) * RadiusX * sinTilt;
    cell->setAnchoredPosition({x, y});
    // The angular distance from the top, the same on both sides: with the default scales, π/2
    // gives 0.6.
    const float d = a < kPi ? a : kTwoPi - a;
    cell->transform().setLocalScale(glm::vec3(MinScale + d * (MaxScale - MinScale) / kPi));
  }
  drawInScaleOrder();
}

void CircleList::drawInScaleOrder() {
  // Insertion sort: stable, allocation-free, and quick on the nearly sorted order of the last frame.
  auto& list = mAssistmItemTransformList;
  for (size_t i = 1; i < list.size(); ++i)
    for (size_t j = i; j > 0 && scaleOf(list[j]) < scaleOf(list[j - 1]); --j) std::swap(list[j], list[j - 1]);
  // Each cell in that order to the end of its siblings; nothing to move when they already are.
  engine::GameObject& self = gameObject();
  // Destroyed cells have no sibling to compare, so the check covers the live ones. They must be
  // the last children, in list order; other children of the carousel stay before them.
  const size_t live = size_t(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.alive(); }));
  bool ordered = live <= self.childCount();
  size_t at = self.childCount() - (ordered ? live : 0);
  for (size_t i = 0; ordered && i < list.size(); ++i)
    if (ui::RectTransform* cell = list[i].get()) ordered = self.child(at++) == &cell->gameObject();
  if (ordered) return;
  // Going from the smallest to the largest leaves the largest last among the siblings, and so on
  // top.
  for (const auto& ref : list)
    if (ui::RectTransform* cell = ref.get()) ui::SiblingOrder::SetAsLastSibling(cell->gameObject());
}

void CircleList::LateUpdate() {
  // A held pointer stops the automatic turn, even without a drag. The turn itself lowers the
  // angle, against the clockwise sense in which angles grow.
  if (!IsAutoMove || mIsDragging) return;
  // Real time: the carousel keeps its pace when the game is slowed.
  AddToRotateAngle(-Speed * float(engine::Time::unscaledDeltaTime()));
  SetPosiztionByDistance();
}

void CircleList::OnPointerDown(ui::PointerEventData&) { mIsDragging = true; }

void CircleList::OnPointerUp(ui::PointerEventData&) { mIsDragging = false; }

void CircleList::OnDrag(ui::PointerEventData& eventData) {
  auto* rt = gameObject().GetComponent<ui::RectTransform>();
  glm::vec2 local;
  if (!rt || !rt->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera, local)) return;
  const glm::vec2 v = local - glm::vec2(CenterX, CenterY);
  // The arm from the centre turned a quarter clockwise, the direction in which the angle grows.
  // With the pointer to the right of the centre, dragging down by 10 at the default Speed adds
  // 0.015 radians.
  const glm::vec2 t(v.y, -v.x);
  const float len = glm::length(t);
  // At the very centre there is no direction to turn in.
  const glm::vec2 tangent = len > 1e-5f ? t / len : glm::vec2(0.0f);
  AddToRotateAngle(glm::dot(eventData.delta, tangent) * Speed * 0.005f);
  SetPosiztionByDistance();
}

}  // namespace lumivale
