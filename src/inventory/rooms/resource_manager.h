#pragma once
// The room builder of a room's scene: it takes one entry a frame off the pending-build list
// `BaseData::obs` and builds it, so a large room comes up piece by piece without a long stall, and
// sets `BaseData::isloadFinish` in each frame that finds the list empty (the game tables wait for
// it). A piece of furniture is a copy of the packaged model "Furniture/<id>" (a player-made piece:
// of the design it is built on, dressed in its player's picture); a mannequin ("mo1" boy, "mo2"
// girl) is an avatar dressed in the items of its list on the server. Every built object carries its
// entry's record, is registered under its item id and, in the editor's scene, becomes selectable
// and goes to the editor.

#include <optional>
#include <memory>
#include <string>

#include "core/records/obj_property.h"
#include "core/web/download_handle.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "trade/mannequins/model_info.h"

namespace lumivale {

class ResourceManager : public engine::Behaviour {
 public:
  static constexpr const char* kFurniture = "Furniture/";
  // The hip pictures of the mannequin bodies, set with the scene.
  std::shared_ptr<engine::Texture2D> boy_hip, girl_hip;

  // The blocking list request of a mannequin; nothing when it fails, holds "error" or no "items".
  static std::optional<ModelInfo> LoadItems(const ObjProperty& op);
  engine::Task initModel(std::shared_ptr<ObjProperty> op, ModelInfo mInfo);
  engine::Task initObj(std::shared_ptr<ObjProperty> op);
  // Puts a downloaded player-made picture (plain or in the picture container) on every material of
  // `ob`; anything unreadable is logged and the model keeps its own picture.
  static void cssDecode(engine::GameObject& ob, const DownloadHandle& download);
  // The player-made picture of a piece: below the player-made root for an own design, on the flea
  // market for a product.
  static std::string textureUrl(const ObjProperty& op);

  static bool isMannequin(const std::string& sp_id) { return sp_id == "mo1" || sp_id == "mo2"; }
  // In the editor's scene a built object is selectable and goes to the editor.
  static void handToEditor(engine::GameObject& object);

 protected:
  void Update() override;
};

}  // namespace lumivale
