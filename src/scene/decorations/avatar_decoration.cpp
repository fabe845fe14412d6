/*
 * Registers the avatar decorations in three stages: component types, then the templates that build
 * plates, icons, bubbles and effects, then the function slots through which other features reach
 * them. Most slot handlers take an avatar, look up the component they need on it and do nothing
 * when it is absent. Dice and drones instead take a position and create a free object from a
 * template. Short-lived templates carry a TimedRemoval, so whoever spawns them need not clean up.
 */
#include "scene/decorations/avatar_decoration.h"

#include <array>

#include "commands/command_effects.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "engine/texture.h"
#include "inventory/bag/bag_slots.h"
#include "scene/decorations/effect_show_manager.h"
#include "scene/decorations/face_speech.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/ratio_layout_fitter.h"
#include "scene/players/remote_avatar.h"
#include "scene/decorations/say_random_things.h"
#include "scene/decorations/speech_bubble.h"
#include "scene/decorations/status_bar.h"
#include "scene/decorations/title_bar.h"
#include "scene/walking/walking_scene_components.h"
#include "ui/animator.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/ui_label.h"
#include "ui/widgets.h"

namespace lumivale {

using TallmastDevelopment::Demos::SayRandomThingsBehaviour;
using TallmastTools::UI::RatioLayoutFitter;
using TallmastTools::UI::SpeechBubbleBehaviour;
using TallmastTools::UI::SpeechBubbleManager;

glm::vec3 AvatarDecorations::vec3Param(const nlohmann::json& p, const char* key, glm::vec3 fallback) {
  // The key is tested before it is read, since indexing a const JSON object with a missing key is
  // undefined behaviour.
  if (!p.is_object() || !p.contains(key)) return fallback;
  const auto& v = p[key];
  if (!v.is_array() || v.size() != 3) return fallback;
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    // One bad element rejects the whole vector: [1, 2, "a"] gives the fallback, never a mix of
    // read and default values.
    if (!v[i].is_number()) return fallback;
    out[i] = v[i].get<float>();
  }
  return out;
}

// The time is read once, here; changing seconds after Start does not move the removal.
void TimedRemoval::Start() { engine::GameObject::Destroy(&gameObject(), seconds); }

namespace {

constexpr float kFaceLength = 2.0f;
constexpr int kFaceCount = 40;
// Bubble templates of the four bubble shapes, as the scenes list them.
constexpr std::array<const char*, 4> kBubbleTemplates{"SpeechBubbles/Normal", "SpeechBubbles/Serious",
                                                      "SpeechBubbles/Angry", "SpeechBubbles/Thinking"};

// Makes a one-colour sprite. The 16 copies of the colour are the 4 by 4 pixels, so the count must
// change along with the size.
std::shared_ptr<ui::Sprite> solid(engine::Color32 c, const std::string& name) {
  auto texture = engine::Texture2D::Create(4, 4, std::vector<engine::Color32>(16, c));
  texture->setName(name);
  return ui::Sprite::FromTexture(std::move(texture));
}

// One bubble picture per chat-box colour, 0 to 7.
const std::vector<SpeechBubbleBehaviour::ColorTypeImage>& bubbleColours() {
  // Built on the first call and kept; later calls return the same list, so the pictures are made
  // only once.
  static const std::vector<SpeechBubbleBehaviour::ColorTypeImage> colours = [] {
    const std::array<engine::Color32, 8> rgb{{{255, 255, 255, 255}, {255, 150, 40, 255}, {60, 180, 80, 255},
                                               {50, 120, 230, 255}, {20, 40, 120, 255}, {150, 70, 200, 255},
                                               {230, 200, 30, 255}, {240, 120, 180, 255}}};
    const std::array<const char*, 8> names{"white", "orange", "green", "blue", "deongaree", "purple", "yellow", "pink"};
    std::vector<SpeechBubbleBehaviour::ColorTypeImage> out;
    // The index ties the arrays to the enum: entry 3 is colour type 3, the blue value, in a
    // texture named bubble_blue. Reordering one array alone would give a colour the wrong picture
    // or name.
    for (int i = 0; i < 8; ++i)
      out.push_back({static_cast<SpeechBubbleBehaviour::ColorType>(i), solid(rgb[i], std::string("bubble_") + names[i])});
    return out;
  }();
  return colours;
}

engine::GameObject* object(engine::GameObject& parent, const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->SetParent(&parent, false);
  return go;
}

// Returns the label rather than its object, so callers can set its colour or position, or hang
// further parts under it as the honour label does.
ui::UILabel* label(engine::GameObject& parent, const char* name, int fontSize) {
  auto* l = object(parent, name)->AddComponent<ui::UILabel>();
  l->fontSize = fontSize;
  return l;
}

// The registered names are a contract: fillSlots asks for the dice and drones by the same strings,
// so a rename has to be made in both places.
void registerTemplates() {
  // The name plate: board / name, honour (icon, flowing light), family.
  // Labels are laid out in pixels of the plate, a hundredth of a unit each: the honour icon above the
  // name, the family below it.
  ui::Prefabs::Register(TitleBar::kTemplate, [](engine::GameObject& root) {
    engine::GameObject* board = object(root, "Board");
    board->transform().setLocalScale(glm::vec3(0.01f));
    label(*board, "Name", 22);
    ui::UILabel* honor = label(*board, "Honor", 22);
    // At the board's scale of 0.01, 28 pixels put the honour 0.28 units above the board's origin;
    // the family's -24 puts it 0.24 below. Icon and Liuguang are children of the honour label and
    // move with it.
    honor->transform().setLocalPosition({0, 28, 0});
    object(honor->gameObject(), "Icon")->AddComponent<PlateTexture>();
    // Starts inactive, so the light stays unseen until it is switched on.
    object(honor->gameObject(), "Liuguang")->SetActive(false);
    label(*board, "Family", 20)->transform().setLocalPosition({0, -24, 0});
  });
  ui::Prefabs::Register("statusobj/maikefeng", [](engine::GameObject& root) { object(root, "maikefeng"); });
  ui::Prefabs::Register("statusobj/youxiji", [](engine::GameObject& root) { object(root, "youxiji"); });
  ui::Prefabs::Register("statusobj/up_exp", [](engine::GameObject& root) {
    label(root, "Text", 26)->setColor({1, 0.85f, 0.2f, 1});
    // The copy ends itself 1.5 seconds after its Start, so the code that shows it needs no handle.
    // The level effect below does the same after 2 seconds.
    root.AddComponent<TimedRemoval>()->seconds = 1.5f;
  });
  ui::Prefabs::Register("statusobj/up_level", [](engine::GameObject& root) {
    object(root, "Glow");
    root.AddComponent<TimedRemoval>()->seconds = 2;
  });
  ui::Prefabs::Register("Player/fakeShadow", [](engine::GameObject& root) { object(root, "Blob"); });

  // Chat bubbles: the picture sized around its text.
  for (const char* name : kBubbleTemplates)
    ui::Prefabs::Register(name, [](engine::GameObject& root) {
      // The builder captures nothing, so the four shapes leave here alike except for their names:
      // a 240 by 80 picture with a 200 by 40 text.
      ui::RectTransform::Of(root).setSizeDelta({240, 80});
      auto* image = root.AddComponent<ui::Image>();
      ui::Text* text = ui::Widgets::Label(&root, "Text", {}, {200, 40});
      text->setFontSize(22);
      auto* fitter = root.AddComponent<RatioLayoutFitter>();
      // The fitter follows the text object, which therefore has to be made first.
      fitter->childToFit = &text->gameObject();
      fitter->childControlWidth = fitter->childControlHeight = true;
      auto* bubble = root.AddComponent<SpeechBubbleBehaviour>();
      bubble->_text = text;
      bubble->_image = image;
      // All four shapes receive the same eight colours, so a colour type is valid whichever shape
      // is chosen.
      bubble->_colorTypes = bubbleColours();
      // Left inactive, so a new bubble shows nothing until it is activated.
      root.SetActive(false);
    });
  ui::Prefabs::Register("SpeechBubbles/Face", [](engine::GameObject& root) {
    ui::Widgets::MakeImage(&root, "Face", {64, 64});
    root.AddComponent<ui::Animator>()->setController(FaceAnimitorController::Faces(kFaceCount, kFaceLength));
    root.AddComponent<FaceAnimitorController>();
    root.SetActive(false);
  });

  // Dice and parcel drones end with their animation.
  ui::Prefabs::Register("Prefabs/shezi", [](engine::GameObject& root) {
    ui::AnimatorController c;
    // throwDice sets this parameter to the rolled point; the name has to match there.
    c.AddParameter("num", ui::AnimatorParameter::Type::Int, 0);
    c.AddState("roll", 2);
    root.AddComponent<ui::Animator>()->setController(std::move(c));
    root.AddComponent<TimedRemoval>()->seconds = 2.5f;
  });
  for (const char* drone : {"Prefabs/wrj_qu", "Prefabs/wrj_song"})
    ui::Prefabs::Register(drone, [](engine::GameObject& root) {
      // Both drones are built alike; the name chosen in showDrone and the rotation set there are
      // what tell them apart.
      object(root, "Drone");
      root.AddComponent<TimedRemoval>()->seconds = 3;
    });
}

// The handlers capture nothing and receive the avatar on each call, so they hold no scene object
// and stay usable after a scene change. Assigning a slot replaces the handler it held before.
void fillSlots() {
  auto& effects = CommandEffects::slots();
  effects.saySomething = [](engine::GameObject& avatar, const std::string& text, int32_t colorType) {
    if (auto* say = avatar.GetComponent<SayRandomThingsBehaviour>()) say->SaySomething(text, colorType);
  };
  effects.saySomeFace = [](engine::GameObject& avatar, int32_t face) {
    if (auto* say = avatar.GetComponent<SayRandomThingsBehaviour>()) say->SaySomeFace(face);
  };
  effects.updateExp = [](engine::GameObject& avatar, int32_t exp) {
    if (auto* bar = avatar.GetComponent<StatusBar>()) bar->initUpdateExp(exp);
  };
  effects.updateLevel = [](engine::GameObject& avatar) {
    if (auto* bar = avatar.GetComponent<StatusBar>()) bar->initUpdateLevel();
  };
  // This effect and the drone belong to no avatar. They are placed at a point and stay there on
  // their own until the template's TimedRemoval ends them, after 2.5 seconds for the dice and 3
  // for a drone.
  effects.throwDice = [](const glm::vec3& at, int32_t point) {
    engine::GameObject* dice = ui::Prefabs::Instantiate("Prefabs/shezi");
    if (!dice) return;
    if (auto* animator = dice->GetComponentInChildren<ui::Animator>(true)) animator->SetInteger("num", point);
    dice->transform().setPosition(at);
  };
  effects.showDrone = [](const glm::vec3& at, bool delivery) {
    engine::GameObject* drone = ui::Prefabs::Instantiate(delivery ? "Prefabs/wrj_song" : "Prefabs/wrj_qu");
    if (!drone) return;
    drone->transform().setPosition(at);
    // Only the delivering drone is turned, by -90 degrees about the y axis; the angles are
    // converted because glm expects radians. The other one gets the identity rotation.
    drone->transform().setRotation(delivery ? glm::quat(glm::radians(glm::vec3(0, -90, 0))) : glm::quat(1, 0, 0, 0));
  };
  // An avatar without PlayerProperty answers 0, the white entry of bubbleColours; the setter below
  // drops its value in that case.
  effects.talkBoxColor = [](engine::GameObject& avatar) -> int32_t {
    const auto* pp = avatar.GetComponent<PlayerProperty>();
    return pp ? pp->talk_box_color : 0;
  };
  effects.setTalkBoxColor = [](engine::GameObject& avatar, int32_t colour) {
    if (auto* pp = avatar.GetComponent<PlayerProperty>()) pp->talk_box_color = colour;
  };
  effects.setVipType = [](engine::GameObject& avatar, int32_t vipType) {
    if (auto* pp = avatar.GetComponent<PlayerProperty>()) pp->vip_type = vipType;
  };
  // Has the same effect as setPlateFlying with false, but is offered through the client state's
  // slots.
  BaseDataFeatures::slots().landNamePlate = [](engine::GameObject& avatar) {
    if (auto* bar = avatar.GetComponent<TitleBar>()) bar->setIsFly(false);
  };

  // What the other players' code shows and hides on an avatar as it arrives, rides and changes status.
  auto& shown = AvatarDecorationSlots::slots();
  shown.showNamePlate = [](engine::GameObject& avatar, bool on) {
    if (auto* bar = avatar.GetComponent<TitleBar>()) bar->showOrNot(on);
  };
  shown.setPlateFlying = [](engine::GameObject& avatar, bool on) {
    if (auto* bar = avatar.GetComponent<TitleBar>()) bar->setIsFly(on);
  };
  shown.showShadow = [](engine::GameObject& avatar, bool on) {
    if (auto* shadow = avatar.GetComponent<ShadowFake>()) shadow->showOrNot(on);
  };
  shown.showMicStatus = [](engine::GameObject& avatar, bool on) {
    if (auto* bar = avatar.GetComponent<StatusBar>()) on ? bar->ShowMicStatus() : bar->HideMicStatus();
  };
  shown.showGameStatus = [](engine::GameObject& avatar, bool on) {
    if (auto* bar = avatar.GetComponent<StatusBar>()) on ? bar->ShowGameStatus() : bar->HideGameStatus();
  };
  // A hidden avatar shown again by a walk to it: its plate, its shadow and its status icon.
  ShownAgainSlot::decorations() = [](engine::GameObject& avatar) {
    if (auto* bar = avatar.GetComponent<TitleBar>()) bar->showOrNot(true);
    if (auto* shadow = avatar.GetComponent<ShadowFake>()) shadow->showOrNot(true);
    // Unlike the plate and shadow, the icon cannot just be switched on: which one belongs there
    // depends on the status, so the stored value is passed on to be shown again.
    if (const auto* pp = avatar.GetComponent<PlayerProperty>()) RemoteAvatar::showStatus(avatar, pp->status);
  };
  // Removes the shadow through its own destroy call, where showShadow only toggles it.
  InventorySystem::BagSlots::slots().destroyShadow = [](engine::GameObject& avatar) {
    if (auto* shadow = avatar.GetComponent<ShadowFake>()) shadow->destroryShadow();
  };
}

}  // namespace

void AvatarDecorations::registerAll() {
  TitleBar::RegisterComponent();
  StatusBar::RegisterComponent();
  EffectShowManager::RegisterComponents();
  SpeechBubbleManager::RegisterComponent();
  FaceSpeechManager::RegisterComponent();
  SayRandomThingsBehaviour::RegisterComponent();
  // The time is optional in a scene file: a missing or non-numeric "seconds" keeps the default of
  // 2.
  engine::ComponentRegistry::Register("TimedRemoval", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* t = go.AddComponent<TimedRemoval>();
    if (p.contains("seconds") && p["seconds"].is_number()) t->seconds = p["seconds"].get<float>();
    return t;
  });
  registerTemplates();
  fillSlots();
}

}  // namespace lumivale
