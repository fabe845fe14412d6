#pragma once
// The owner's editor of a mannequin: the figure, the owner's own clothes and the items on the
// mannequin, the name, the whole outfit's price, the pose and the mode (1 sale, 2 display). An
// own garment goes on through the price dialog, a suit is unpacked into its parts after a question;
// items come off through their tooltip. Saving sends the mannequin to the server; the export sends
// the outfit with a picture of the figure as a clothing suit.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_data.h"
#include "trade/mannequins/mannequin_view.h"
#include "trade/sale_price.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale {

class ModelSetting : public MannequinView {
 public:
  static constexpr glm::vec3 kPosition{-0.9f, -2.8f, 99};
  static constexpr float kScale = 2.5f;
  static constexpr int32_t kLeastOutfitPrice = 100;
  static constexpr const char* kNoName = "名字不能为空！";
  static constexpr const char* kNoPrice = "出售价格不能低于100金100铜！";
  static constexpr const char* kLowGold = "出售价格不能低于100金！";
  static constexpr const char* kLowMoney = "出售价格不能低于100铜！";
  static constexpr const char* kSaved = "保存成功!";
  static constexpr const char* kNotSaved = "保存失败!";
  static constexpr const char* kExporting = "导出中...";
  static constexpr const char* kExported = "导出成功!";
  static constexpr const char* kNotExported = "导出失败!";
  static constexpr double kCaptureDelaySeconds = 0.5;
  static inline engine::Ref<ModelSetting> Instance;

  engine::Ref<ui::InputField> name, money, gold;
  engine::Ref<ui::Text> tips;
  engine::Ref<ui::Toggle> posetg1, posetg2, posetg3, modetg1, modetg2;
  glm::vec3 pos = kPosition;

  void initData(const std::string& name, const std::string& gole, const std::string& money, int32_t pose, int32_t mode);
  void setPoseType(int32_t i);
  void setMode(int32_t modeType) { mode = modeType; }
  void editName();
  void editMoney();
  void editGold();
  // Opens the price dialog (once) for an own garment.
  void openPriceDialog(const InventorySystem::ItemData& entry);
  // Puts a priced item on the mannequin; false when it cannot go on (it is there already).
  bool dressModel(const InventorySystem::ItemData& itemData);
  // Unpacks a suit (its grid entry) onto the mannequin.
  void destroyPkg(const InventorySystem::ItemData& suit);
  engine::Task loadSprite(ProdutItemPtr it);
  void btnSave();
  void closeModel();
  void btnExport();
  engine::Task CameraCapture(engine::Ref<engine::Camera> camera);

  // The items on the mannequin as the save and the export send them.
  static std::string itemsText();

 protected:
  void Awake() override;
  void OnDestroy() override;
  glm::vec3 figurePosition() const override { return pos; }
  float figureScale() const override { return kScale; }

 private:
  engine::Task exportSuit(std::string picture);
};

// The price dialog of one garment to put on the mannequin.
class ModelPriceSetting : public SalePriceDialog {
 public:
  static constexpr const char* kPanel = "Prefabs/ModelPricePanel";
  static inline engine::Ref<ModelPriceSetting> Instance;

  int32_t model_id = 0;

  ModelPriceSetting() : SalePriceDialog("ModelPriceSetting") {}
  void initData(int32_t model_id, const InventorySystem::ItemData& itemData);
  void btnSave();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
