#pragma once
// What the owner's editor and the visitor's view of a mannequin share: the figure of the mannequin
// standing apart from the room on the layer "Model" (seen by the panel's preview camera), dressed in
// its items with their players' pictures (a picture not in after 10 s is left off), in its pose
// clip played slowly on a loop, turned 10 degrees by each drag event across it. A change (an item
// put on or taken off) marks a rebuild; the rebuilds share one queue, so no item is applied twice
// or lost however changes follow one another.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/records/obj_property.h"
#include "core/records/produt_item.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"

namespace lumivale {

class MannequinView : public engine::Behaviour, public engine::NotCopied {
 public:
  static constexpr const char* kLayer = "Model";
  static constexpr const char* kTag = "modelobj";
  static constexpr double kTextureLimitSeconds = 10;
  static constexpr float kPoseSpeed = 0.2f;
  static constexpr float kTurn = 180;

  engine::Ref<engine::GameObject> modelObject;
  std::shared_ptr<engine::Texture2D> girl_hip, boy_hip, hip_texture;
  int32_t model_id = 0;
  int32_t pose = 0;
  int32_t mode = 1;
  std::unique_ptr<CharacterGenerator> generator;
  std::string character;
  bool usingLatestConfig = true;
  CharacterGenerator::TextureTable dicItem;
  std::vector<ProdutItemPtr> addItemList;
  std::string postMode = "_mo1";
  bool isInit = false;
  glm::vec3 first{0}, second{0};
  float rouatY = 0;

  // Builds the figure once, of the boy body for a record "mo1", else of the girl's.
  void cloneModelObject(const ObjProperty& op, const std::vector<ProdutItemPtr>& items);
  // Item texts as the bag writes them ("item_id", "sp_id", ...): a change of the figure.
  void AddElement(const std::string& jsonItem);
  void DelElement(const std::string& jsonItem);
  int32_t getModelId() const { return model_id; }
  // Plays the pose clip of the figure, when there is one.
  void playPose();
  // The figure goes, and the next cloneModelObject builds anew.
  void destroyFigure();

  // Finished builds and rebuilds, for a reader of the figure's work.
  int builds() const { return builds_; }
  int rebuilds() const { return rebuilds_; }
  // The interface canvas, where the lasting toasts go.
  static engine::Transform* canvasTransform();
  // The panel's sets in its texts: the clip suffix of a pose (nothing for another number).
  static std::optional<std::string> poseSuffix(int32_t pose);

 protected:
  virtual glm::vec3 figurePosition() const = 0;
  virtual float figureScale() const = 0;
  void Update() override;

 private:
  engine::Task initModel(std::vector<ProdutItemPtr> items);
  engine::Task changeModel();
  // Waits for a player-made item's picture (at most kTextureLimitSeconds) and keeps it.
  engine::Task takePicture(ProdutItemPtr item);
  void place(engine::GameObject& figure);
  void turnByDrag();
  bool hitsFigure() const;

  bool built_ = false;
  bool rebuilding_ = false;
  glm::vec2 lastPointer_{0};
  int builds_ = 0;
  int rebuilds_ = 0;
};

}  // namespace lumivale
