#pragma once
// A member gives gold and copper to the family: the popup previews the family points the sum is
// worth (a gold 10 points, 10 copper one point) and sends the donation; the family panel's points
// rise by what was sent once the server booked it.

#include <cstdint>
#include <optional>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class FamilyDonateManager : public SingleInstance<FamilyDonateManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyDonatePanel";
  static constexpr const char* kGoldInvalid = "捐献的金不能为空或者小于0";
  static constexpr const char* kCopperInvalid = "捐献的铜不能为空或者小于0";
  static constexpr const char* kNothing = "捐献不能为空或者小于0";

  engine::Ref<ui::InputField> Gold_text, Tong_text;
  engine::Ref<ui::Text> pointText;
  int32_t gang_id = 0;

  void initData(int32_t gangId) { gang_id = gangId; }
  void editGoldInfo();
  void editTongInfo();
  void contribute();
  void close();
  // The points gold and copper are worth; nothing unless both are whole numbers.
  static std::optional<int64_t> points(const engine::Ref<ui::InputField>& gold, const engine::Ref<ui::InputField>& copper);
  static void RegisterPanel();

 protected:
  void Update() override;

 private:
  engine::Task request(std::string gold, std::string copper, int64_t points);
  std::optional<int64_t> shown_;
  bool sending_ = false;
};

class FamilyDonateOpener : public SingleInstance<FamilyDonateOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
