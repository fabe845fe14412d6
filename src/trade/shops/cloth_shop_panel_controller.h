#pragma once
// The clothes shop panel: the fitting room shown above it (entered by the panel's fitting control,
// with the backdrop picture on it, as the panel opens), the clothing mall and the system clothes
// below it with their sex and category tabs, and the close control.

#include <memory>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale {

class ClothShopPanelController : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ClothShopPanel";
  static constexpr const char* kBackdrop = "ClothShop/backdrop";
  static inline engine::Ref<ClothShopPanelController> Instance;

  // The picture the fitting control carries, shown behind the figure.
  std::shared_ptr<ui::Sprite> backdrop;
  engine::Ref<engine::GameObject> mallList, systemList;

  // The fitting control: into the fitting room with the backdrop.
  void toShopScene();
  // The mall (true) or the system clothes below the fitting room; the tabs act on the one shown.
  void showMall(bool mall);
  bool mallShown() const;
  void sexTab(int sexIndex);
  void categoryTab(int typeIndex);
  void closePanel();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale

namespace lumivale::InventorySystem {

// The mall's page indicator: the page shown and the number of pages.
class ClothShopView : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> currentPage, pageSum;

 protected:
  void LateUpdate() override;

 private:
  int32_t shownPage_ = -1, shownSum_ = -1;
};

}  // namespace lumivale::InventorySystem
