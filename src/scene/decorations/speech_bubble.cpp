/*
 * Shows text bubbles over followed objects and reuses them. The manager keeps one queue per type:
 * a request takes the front bubble if it is hidden or else instantiates the type's prefab, then
 * sets the bubble up and puts it at the back. A bubble counts down its own lifetime, fades during
 * the last second and hides instead of being destroyed, which is what makes it available again.
 */
#include "scene/decorations/speech_bubble.h"

#include <random>

#include "engine/component_registry.h"
#include "engine/time.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"

namespace lumivale::TallmastTools::UI {

namespace {

std::mt19937& random() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}

}  // namespace

// ---- manager ----

void SpeechBubbleManager::Awake() {
  if (_isSingleton) instance_ = this;
  if (!_cam) _cam = engine::Camera::main();
  RebuildTables();
}

// Must run after every change to _prefabs, since lookups use only the tables. When a type is
// listed twice the later prefab wins. Clearing the queues also forgets the bubbles in them, which
// are then no longer reused.
void SpeechBubbleManager::RebuildTables() {
  _prefabsDict.clear();
  _speechBubbleQueueDict.clear();
  for (const auto& p : _prefabs) {
    _prefabsDict[p.type] = p.prefab;
    _speechBubbleQueueDict[p.type];
  }
}

SpeechBubbleManager::SpeechbubbleType SpeechBubbleManager::GetRandomSpeechbubbleType() {
  if (_prefabs.empty()) return SpeechbubbleType::NORMAL;
  std::uniform_int_distribution<size_t> pick(0, _prefabs.size() - 1);
  // Draws among list entries, not distinct types, so a type listed twice comes up twice as often
  // as one listed once.
  return _prefabs[pick(random())].type;
}

SpeechBubbleBehaviour* SpeechBubbleManager::GetBubble(SpeechbubbleType type) {
  auto& queue = _speechBubbleQueueDict[type];
  // Handles of bubbles that something else destroyed are dropped first.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  SpeechBubbleBehaviour* bubble = nullptr;
  // Only the front is examined. If it is still showing, a new bubble is made even when a hidden
  // one waits further back, as can happen with unequal lifetimes.
  if (!queue.empty() && !queue.front()->gameObject().activeSelf()) {
    bubble = queue.front().get();
    // The bubble is now in no queue; AddSpeechBubble puts it back at the end, and without that it
    // would not be reused.
    queue.pop_front();
  } else {
    auto it = _prefabsDict.find(type);
    if (it == _prefabsDict.end()) return nullptr;
    engine::GameObject* go = ui::Prefabs::Instantiate(it->second, &gameObject());
    if (!go) return nullptr;
    // Applied to new bubbles only. A reused one is already scaled, and with a multiplier of 2 a
    // second application would make it four times the prefab's size.
    go->transform().setLocalScale(go->transform().localScale() * _sizeMultiplier);
    // A 3D bubble is a canvas of its own in the world, where it follows its speaker.
    if (!_is2D) {
      auto* canvas = go->AddComponent<ui::Canvas>();
      canvas->setRenderMode(ui::Canvas::RenderMode::WorldSpace);
      // Each new canvas gets a higher number and so draws above the earlier ones; a reused bubble
      // keeps the number it has.
      canvas->sortingOrder = ++sortingOrder_;
    }
    bubble = go->GetComponent<SpeechBubbleBehaviour>();
    if (!bubble) {
      engine::GameObject::Destroy(go);
      return nullptr;
    }
  }
  // Applies to new and reused bubbles alike, so the latest one comes last among its siblings.
  bubble->gameObject().SetAsLastSibling();
  return bubble;
}

SpeechBubbleBehaviour* SpeechBubbleManager::AddSpeechBubble(engine::GameObject& objectToFollow, const std::string& text,
                                                            SpeechbubbleType type, float timeToLive, int colorType,
                                                            glm::vec3 offset) {
  if (timeToLive == 0) timeToLive = _defaultTimeToLive;
  SpeechBubbleBehaviour* bubble = GetBubble(type);
  if (!bubble) return nullptr;
  bubble->Setup(objectToFollow, offset, text, timeToLive, colorType, _cam.get());
  _speechBubbleQueueDict[type].push_back(bubble);
  return bubble;
}

void SpeechBubbleManager::RegisterComponent() {
  engine::ComponentRegistry::Register("SpeechBubbleManager", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* m = go.AddComponent<SpeechBubbleManager>();
    if (p.contains("_defaultTimeToLive") && p["_defaultTimeToLive"].is_number())
      m->_defaultTimeToLive = p["_defaultTimeToLive"].get<float>();
    if (p.contains("_is2D") && p["_is2D"].is_boolean()) m->_is2D = p["_is2D"].get<bool>();
    if (p.contains("_sizeMultiplier") && p["_sizeMultiplier"].is_number())
      m->_sizeMultiplier = p["_sizeMultiplier"].get<float>();
    if (p.contains("_isSingleton") && p["_isSingleton"].is_boolean()) m->_isSingleton = p["_isSingleton"].get<bool>();
    if (p.contains("_prefabs") && p["_prefabs"].is_array())
      for (const auto& e : p["_prefabs"]) {
        if (!e.is_object() || !e.contains("type") || !e["type"].is_number_integer() || !e.contains("prefab") ||
            !e["prefab"].is_string())
          continue;
        const int type = e["type"].get<int>();
        // Entries outside 0 to 3 are dropped before the cast to the enum.
        if (type < 0 || type > 3) continue;
        m->_prefabs.push_back({static_cast<SpeechbubbleType>(type), e["prefab"].get<std::string>()});
      }
    // Awake may have built the tables before the prefab list was read, so they are built again
    // from the full list.
    m->RebuildTables();
    if (!m->_isSingleton && instance_.get() == m) instance_ = nullptr;
    return m;
  });
}

// ---- bubble ----

void SpeechBubbleBehaviour::Awake() {
  _imageColorDict.clear();
  for (const auto& c : _colorTypes) _imageColorDict[c.type] = c.colorImage;
}

void SpeechBubbleBehaviour::Setup(engine::GameObject& objectToFollow, glm::vec3 offset, const std::string& text,
                                  float timeToLive, int colorType, engine::Camera* cam) {
  // Covers a Setup that comes before Awake has filled the colour table.
  if (_imageColorDict.empty()) Awake();
  _cam = cam ? cam : engine::Camera::main();
  _timeToLive = timeToLive;
  if (ui::Text* label = _text.get()) {
    label->setText(text);
    // Type 0 gets black text, every other type white. Setting the whole colour also replaces the
    // alpha left over from the last fade of a reused bubble.
    label->setColor(colorType == 0 ? ui::Color::Black() : ui::Color::White());
  }
  if (ui::Image* image = _image.get()) {
    auto it = _imageColorDict.find(static_cast<ColorType>(colorType));
    // A colour the template lacks keeps the white bubble rather than a stale picture.
    if (it == _imageColorDict.end()) it = _imageColorDict.find(ColorType::WHITE);
    // Without a white entry either, the picture is cleared.
    image->sprite = it != _imageColorDict.end() ? it->second : nullptr;
  }
  _objectToFollow = &objectToFollow;
  _offset = offset;
  // Moved to its new target before it is shown, otherwise a reused bubble could appear at its
  // previous place.
  follow();
  if (_timeToLive > 0) gameObject().SetActive(true);
}

// The bubble may already be fading, so the alpha returns to 1 while the hue stays. A hidden bubble
// is not shown again by this.
void SpeechBubbleBehaviour::UpdateText(const std::string& text, float newTimeToLive) {
  _timeToLive = newTimeToLive;
  if (ui::Text* label = _text.get()) {
    label->setText(text);
    label->setColor(label->color().WithAlpha(1));
  }
}

void SpeechBubbleBehaviour::Update() {
  _timeToLive -= static_cast<float>(engine::Time::unscaledDeltaTime());
  ui::Text* label = _text.get();
  if (_timeToLive > 0 && _timeToLive < 1) {
    // The seconds left serve directly as alpha: 0.25 s before the end the text is at 0.25. Only
    // the text fades, not the picture.
    if (label) label->setColor(label->color().WithAlpha(_timeToLive));
  } else if (_timeToLive <= 0) {
    gameObject().SetActive(false);
    // Counts completed showings, as the object is reused for later texts.
    ++_iteration;
  }
}

void SpeechBubbleBehaviour::LateUpdate() { follow(); }

void SpeechBubbleBehaviour::follow() {
  // A vanished target leaves the bubble at its last position until its time is up.
  if (engine::GameObject* target = _objectToFollow.get())
    transform().setPosition(target->transform().position() + _offset);
  if (const engine::Camera* cam = _cam.get()) transform().setRotation(cam->transform().rotation());
}

}  // namespace lumivale::TallmastTools::UI
