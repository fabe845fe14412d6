/*
 * Assembles ready-made widgets out of game objects and components. Object makes the named node
 * with its rectangle, and the other helpers build on it, adding components and child objects and
 * then wiring the children into the widget's fields. Each returns the component that callers work
 * with, which sits on the new object itself rather than on a child. Parts that only decorate have
 * their raycastTarget switched off, so that input reaches the image on the widget's root.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "ui/rect_mask_2d.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"

namespace lumivale::ui {

engine::GameObject* Widgets::Object(engine::GameObject* parent, std::string name, glm::vec2 size,
                                    glm::vec2 anchoredPosition) {
  engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
  RectTransform& rt = RectTransform::Of(*go);
  rt.setSizeDelta(size);
  rt.setAnchoredPosition(anchoredPosition);
  return go;
}

Text* Widgets::Label(engine::GameObject* parent, std::string name, std::string text, glm::vec2 size,
                     glm::vec2 anchoredPosition) {
  auto* t = Object(parent, std::move(name), size, anchoredPosition)->AddComponent<Text>();
  t->setText(std::move(text));
  // Labels inform; taps go to what lies under them.
  t->raycastTarget = false;
  return t;
}

Image* Widgets::MakeImage(engine::GameObject* parent, std::string name, glm::vec2 size, glm::vec2 anchoredPosition) {
  return Object(parent, std::move(name), size, anchoredPosition)->AddComponent<Image>();
}

RawImage* Widgets::MakeRawImage(engine::GameObject* parent, std::string name, glm::vec2 size,
                                glm::vec2 anchoredPosition) {
  return Object(parent, std::move(name), size, anchoredPosition)->AddComponent<RawImage>();
}

Button* Widgets::MakeButton(engine::GameObject* parent, std::string name, std::string label, glm::vec2 size,
                            glm::vec2 anchoredPosition) {
  engine::GameObject* go = Object(parent, std::move(name), size, anchoredPosition);
  auto* background = go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  // The button's graphic is the image on its own object; the label made below takes no taps, so
  // they land on this image.
  button->targetGraphic = background;
  Text* text = Label(go, "Text", std::move(label), size);
  // Stretch comes after Label has set a size and position, so it has the last word on the
  // rectangle.
  RectTransform::Of(text->gameObject()).Stretch();
  text->alignment = TextAnchor::MiddleCenter;
  // Sized to its button, as the packaged buttons were drawn, so that it reads on a phone.
  text->setFontSize(std::max(14, static_cast<int>(std::lround(size.y * 0.4f))));
  return button;
}

InputField* Widgets::MakeInputField(engine::GameObject* parent, std::string name, std::string placeholder,
                                    glm::vec2 size, glm::vec2 anchoredPosition) {
  engine::GameObject* go = Object(parent, std::move(name), size, anchoredPosition);
  auto* background = go->AddComponent<Image>();
  auto* field = go->AddComponent<InputField>();
  field->targetGraphic = background;
  Text* hint = Label(go, "Placeholder", std::move(placeholder), size);
  RectTransform::Of(hint->gameObject()).Stretch();
  Text* text = Label(go, "Text", {}, size);
  RectTransform::Of(text->gameObject()).Stretch();
  field->placeholder = hint;
  field->textComponent = text;
  // Both texts are wired in before the first value is set, and listeners hear nothing of this
  // initial empty string.
  field->SetTextWithoutNotify("");
  // A new field is empty, so its hint shows from the start.
  hint->gameObject().SetActive(true);
  return field;
}

Toggle* Widgets::MakeToggle(engine::GameObject* parent, std::string name, ToggleGroup* group, glm::vec2 size,
                            glm::vec2 anchoredPosition) {
  engine::GameObject* go = Object(parent, std::move(name), size, anchoredPosition);
  auto* background = go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = background;
  Image* check = MakeImage(go, "Checkmark", size);
  check->raycastTarget = false;
  toggle->graphic = check;
  // The checkmark starts out hidden by its alpha, while its object stays active; this matches a
  // toggle that begins unticked.
  check->SetAlpha(0);
  // The group comes last, when the toggle already has its graphics; without one the toggle stands
  // alone.
  if (group) toggle->setGroup(group);
  return toggle;
}

Slider* Widgets::MakeSlider(engine::GameObject* parent, std::string name, glm::vec2 size, glm::vec2 anchoredPosition) {
  engine::GameObject* go = Object(parent, std::move(name), size, anchoredPosition);
  // Fill and handle ignore raycasts, so this image on the slider's own object is what a finger
  // meets.
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  engine::GameObject* fillArea = Object(go, "Fill Area", size);
  RectTransform::Of(*fillArea).Stretch();
  Image* fill = MakeImage(fillArea, "Fill", size);
  fill->raycastTarget = false;
  RectTransform& fillRect = fill->rectTransform();
  // Anchored to the left edge over the full height: with a zero size delta the fill has no width,
  // which suits the starting value of 0. The size given by MakeImage would otherwise be added to
  // the anchors' span.
  fillRect.setAnchors({0, 0}, {0, 1});
  fillRect.setSizeDelta({0, 0});
  fillRect.setAnchoredPosition({0, 0});
  engine::GameObject* handleArea = Object(go, "Handle Slide Area", size);
  RectTransform::Of(*handleArea).Stretch();
  Image* handle = MakeImage(handleArea, "Handle", {size.y, size.y});
  handle->raycastTarget = false;
  RectTransform& handleRect = handle->rectTransform();
  handleRect.setAnchors({0, 0}, {0, 1});
  // The height comes from the anchors, so only the width is given here: a default 160 by 20 slider
  // gets a handle 20 wide and 20 high.
  handleRect.setSizeDelta({size.y, 0});
  handleRect.setAnchoredPosition({0, 0});
  slider->fillRect = &fillRect;
  slider->handleRect = &handleRect;
  // Set after both rectangles are handed over, so that the slider has them when it takes its
  // value; no listener is called.
  slider->SetValueWithoutNotify(0);
  return slider;
}

ScrollRect* Widgets::MakeScrollView(engine::GameObject* parent, std::string name, glm::vec2 size, glm::vec2 contentSize,
                                    glm::vec2 anchoredPosition) {
  engine::GameObject* go = Object(parent, std::move(name), size, anchoredPosition);
  go->AddComponent<Image>();  // catches drags between the rows
  auto* scroll = go->AddComponent<ScrollRect>();
  engine::GameObject* viewportObject = Object(go, "Viewport", size);
  RectTransform& viewport = RectTransform::Of(*viewportObject);
  viewport.Stretch();
  viewportObject->AddComponent<RectMask2D>();
  // Content must be a child of the viewport, since the mask there clips what lies beneath it in
  // the hierarchy.
  engine::GameObject* contentObject = Object(viewportObject, "Content", contentSize);
  RectTransform& content = RectTransform::Of(*contentObject);
  content.setAnchors({0, 1}, {0, 1});
  // With anchor and pivot both at the top left, position zero lines up the two corners. Content
  // 900 high in a view of 300 then starts at its top, with the other 600 hanging below.
  content.setPivot({0, 1});
  content.setAnchoredPosition({0, 0});
  scroll->viewport = &viewport;
  scroll->content = &content;
  return scroll;
}

}  // namespace lumivale::ui
