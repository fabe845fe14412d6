/*
 * Builds popup panels with their modal backgrounds and takes them down again. MakePopup prepares a
 * panel, AddBackground puts a tap-catching image behind it, and Close starts the closing state,
 * the fade and a delayed task that destroys both objects. The background is held by a checked
 * handle, so a popup opened without one closes the same way.
 */
#include "core/dialogs/popup.h"

#include <memory>

#include "engine/debug_log.h"
#include "engine/texture.h"
#include "ui/animator.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/sibling_order.h"
#include "ui/sprite.h"

namespace lumivale::Pavoni {

engine::GameObject* Popup::CreateModalBackground(ui::Color color) {
  auto texture = engine::Texture2D::Create(1, 1);
  texture->SetPixel(0, 0, color.ToColor32());
  texture->Apply();
  engine::GameObject* go = engine::GameObject::Create("PopupBackground");
  auto* image = go->AddComponent<ui::Image>();
  image->sprite = ui::Sprite::Create(texture, ui::Rect{0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
  image->material = std::make_shared<ui::Material>(ui::Material{"PopupBackground", texture});
  go->transform().setLocalScale({1, 1, 1});
  ui::RectTransform& rt = image->rectTransform();
  ui::Canvas* canvas = ui::Canvas::Find();
  // Without a canvas the background is still returned, but without a parent or size; AddBackground
  // therefore tests for a parent before ordering it.
  if (!canvas) {
    engine::Debug::LogWarning("PopupBackground: no \"Canvas\" to cover");
    return go;
  }
  rt.setSizeDelta(canvas->size());
  rt.SetParent(&canvas->gameObject(), false);
  return go;
}

void Popup::AddBackground() {
  engine::GameObject* bg = CreateModalBackground(backgroundColor);
  // Transparent: it only catches the taps meant for what lies behind the popup.
  bg->GetComponent<ui::Image>()->SetAlpha(0);
  // Siblings are ordered only under a shared parent. With the popup at index 3 and the new
  // background at 4, the background moves to 3 and the popup to 4, in front of it.
  if (bg->parent() && bg->parent() == gameObject().parent())
    ui::SiblingOrder::SetSiblingIndex(*bg, ui::SiblingOrder::GetSiblingIndex(gameObject()));
  m_background = bg;
}

void Popup::RemoveBackground() {
  engine::GameObject* bg = m_background.get();
  if (!bg) return;
  if (auto* image = bg->GetComponent<ui::Image>()) image->CrossFadeAlpha(0, 0.2f, false);
}

void Popup::Close() {
  // A panel in another state skips the closing animation but is still destroyed after the delay.
  if (auto* animator = gameObject().GetComponent<ui::Animator>())
    if (animator->GetCurrentAnimatorStateInfo(0).IsName("Open")) animator->Play("Close");
  RemoveBackground();
  StartCoroutine(destroyAfterClosing());
}

engine::Task Popup::destroyAfterClosing() {
  co_await engine::seconds(destroyTime);
  // The handle is read after the wait, since the background may have gone in the meantime.
  if (engine::GameObject* bg = m_background.get()) engine::GameObject::Destroy(bg);
  engine::GameObject::Destroy(&gameObject());
  if (PopupRegistry::remove) PopupRegistry::remove(gameObject().name(), this);
}

Popup* Popup::MakePopup(engine::GameObject& panel, ui::Color backgroundColor, float destroyTime, float openLength) {
  auto* animator = panel.AddComponent<ui::Animator>();
  // The same destroyTime sets the closing state's length and the wait before destruction, so the
  // panel goes as its animation ends.
  animator->setController(ui::AnimatorController::OpenClose(openLength, destroyTime));
  auto* popup = panel.AddComponent<Popup>();
  popup->backgroundColor = backgroundColor;
  popup->destroyTime = destroyTime;
  return popup;
}

}  // namespace lumivale::Pavoni
