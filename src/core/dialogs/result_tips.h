#pragma once
// core/dialogs: toasts, confirm and item dialogs, the busy panel, popups and rich text. It may
// include core/bus, core/host, ui and engine; the item dialogs' grids are their features'.
//
// How every feature tells the user about a result: a toast (shown by the host), the confirm dialog
// whose confirm button posts a local event on the bus, the modal busy panel while a request runs,
// and the item dialogs of the bag and the clothing market.
//
// The component itself sits on the confirm dialog; the static operations may be called from
// anywhere on the main thread.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/color.h"
#include "ui/text.h"

namespace lumivale {

struct ClothItemData;
struct ClothReportData;

class ResultTips : public engine::Behaviour {
 public:
  enum class ResultMessageType { Null = -1, Reconnect = 1 };

  // Packaged panels.
  static constexpr const char* kConfirmPanel = "Prefabs/TipsPanel";
  static constexpr const char* kBusyPanel = "SpinningLoadingBars/Prefabs/SpinningLoadingPanel";
  static constexpr const char* kChangeGoldPanel = "Prefabs/Panel_ChangeGold_Panel";
  static constexpr const char* kClothVertifyPanel = "Prefabs/Panel_Cloth_Vertify";
  static constexpr const char* kClothRevertPanel = "Prefabs/Panel_Cloth_Revert";
  static constexpr const char* kClothBaomingPanel = "Prefabs/Panel_Cloth_Baoming";
  static constexpr const char* kClothBuyPanel = "Prefabs/Panel_Cloth_Buy";
  static constexpr const char* kClothJuBaoPanel = "Prefabs/Panel_Cloth_JuBao";
  static constexpr const char* kClothJuBaoListPanel = "Prefabs/Panel_Cloth_JuBaoList";
  static constexpr const char* kClothJuBaoInfoPanel = "Prefabs/Panel_Cloth_JuBaoInfo";
  // Registers the factories of the panels above that no feature has registered; registering again
  // changes nothing. The opener of the confirm dialog and the static operations do it first.
  static void RegisterPanels();

  // The dialog's message, set in its layout.
  engine::Ref<ui::Text> label_tips;
  // The open confirm dialog, or none.
  static inline engine::Ref<ResultTips> Instance;
  // The panel most recently made by a static operation below (busy panel or item dialog).
  static inline engine::Ref<engine::GameObject> g_toast;
  // The modal background of the busy panel, or none.
  static inline engine::Ref<engine::GameObject> m_background;
  static constexpr ui::Color backgroundColor{10.0f / 255, 10.0f / 255, 10.0f / 255, 0.6f};

  // Local event id posted on confirmation (empty: none) and the parameter posted with it.
  std::string func;
  std::any param;

  // A toast, shown by the host: on Android the host's showError gets the plain text (the colour tag
  // is not transmitted); on iPhone nothing; on the desktop a warning log line. `trans` and
  // `hexColor` have no effect; callers pass none and RichText::HexColor::White.
  static void ShowToastUI(const std::string& str, engine::Transform* trans, const std::string& hexColor);

  // The modal busy panel under `trans` (the canvas) with `str` in the colour tag `hexColor`, over a
  // dark background that fades in and blocks every touch; it stays until DestroryGToast. One busy
  // panel is shown at a time: a second one replaces the first and its background.
  static void ShowToastUINoDestrory(const std::string& str, engine::Transform* trans, const std::string& hexColor);
  // Removes the busy panel and its background; with no busy panel shown, the latest item dialog.
  static void DestroryGToast();

  // An item dialog of a feature (the bag's gold exchange, the clothing market's dialogs), by the
  // name of its packaged panel: how its grid is put on the panel, whether one is open (for a dialog
  // opened once at a time; empty: a new one on every call), and how a new one is filled from what
  // the opening call was given. The features register theirs at boot.
  struct ItemDialog {
    std::function<void(engine::GameObject& root)> build;
    std::function<bool()> isOpen;
    std::function<void(engine::GameObject& panel, const std::any& opened)> fill;
  };
  static void RegisterItemDialog(const std::string& resource, ItemDialog dialog);
  // Whether a feature registered the item dialog of that packaged panel.
  static bool HasItemDialog(std::string_view resource);

  // Item dialogs under `trans`. The gold exchange opens a new dialog on every call; each of the
  // clothing market's opens only while no dialog of its kind is open.
  static void ShowChangeGoldUI(engine::Transform* trans, int32_t itemid);
  static void ShowClothVertify(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothRevert(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothBaoMing(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothBuy(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothJuBao(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothJuBaoList(engine::Transform* trans, const std::shared_ptr<ClothItemData>& itemData);
  static void ShowClothJuBaoInfo(engine::Transform* trans, const ClothReportData& reportData);

  // A notice: sets the text and forgets any event a confirm request left, so that OK on a notice
  // never carries out an earlier confirmation. With Reconnect it posts "sd" at once.
  void init(const std::string& tips, ResultMessageType type);
  // A confirm request: the text, the event posted on confirmation and its parameter.
  void init(const std::string& tips, const std::string& eventId, std::any parameter);
  // The confirm button: posts the event with its parameter (when one is set), then closes.
  void btn_confirm();
  // The close button: closes without posting anything.
  void btn_close();

 protected:
  void Awake() override;

 private:
  static engine::GameObject* live(const engine::Ref<engine::GameObject>& ref);
  // Instantiates a dialog under `trans` at scale 1 and position 0 and makes it g_toast.
  static engine::GameObject* openPanel(std::string_view resource, engine::Transform* trans);
  // A registered item dialog, filled with `opened`; nothing while a dialog opened once at a time is
  // open, or when the panel cannot be made or no feature registered it.
  static void openItemDialog(const char* resource, engine::Transform* trans, const std::any& opened);
  static std::map<std::string, ItemDialog, std::less<>>& itemDialogs();
  // Busy panel and background, destroyed now (the background's fade-out is started but not seen).
  static void removeBusyPanel();
  void close();

  static inline engine::Ref<engine::GameObject> m_busyPanel;
};

}  // namespace lumivale
