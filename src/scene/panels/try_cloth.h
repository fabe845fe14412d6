#pragma once
// The host's fitting room: a figure of the user's own character that the host's clothes screen
// dresses with the items it tries on or takes off (by host call on the object by name), that plays
// a short change animation after each change and that the user turns by dragging.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "core/records/produt_item.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"
#include "scene/avatars/preview_figure.h"
#include "ui/event_handlers.h"

namespace lumivale {

class tryCloth : public engine::Behaviour,
                 public engine::NotCopied,
                 public ui::IPointerDownHandler,
                 public ui::IDragHandler {
 public:
  static constexpr float kDragStep = 10;

  std::unique_ptr<CharacterGenerator> generator;
  bool newCharacterRequested = true;
  bool firstCharacter = true;
  bool usingLatestConfig = false;
  engine::Ref<engine::GameObject> character;
  std::optional<std::string> nonLoopingAnimationToPlay;
  std::string strcharacter;
  float rouatY = 0;
  glm::vec3 first{0}, second{0};
  std::vector<ProdutItemPtr> addItemList;
  CharacterGenerator::TextureTable addItem;

  // Host entry points, each with one text.
  void tryElement(const std::string& jsonItem);
  void cancleElement(const std::string& jsonItem);
  void ChangeCharacter(const std::string& name);

  void OnPointerDown(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;

  // The component under its scene-file name and its three host entry points.
  static void Register();

 protected:
  void Update() override;

 private:
  bool prepare();
  // The figure's character, and the names of its two change clips.
  void nameClips(const std::string& character);
  ChangeClips changeClips_;
  void keepChangeIdle();
  void generateFigure();
  void redress();
  void queueChange();

  DesignPictureWait pictureWait;
};

}  // namespace lumivale
