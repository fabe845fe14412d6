#pragma once
// Founding a family with the founding prop: the creation popup takes a name and, optionally, a
// picture for the emblem; the new family opens in the family panel and its emblem is uploaded with
// a descriptor of who founded what. A user without a family who opens their own gets a prompt
// that leads to the props shop, where the prop is sold.

#include <cstdint>
#include <functional>
#include <string>

#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/input_field.h"

namespace lumivale {

class FamilyCreateManager : public SingleInstance<FamilyCreateManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyCreatePanel";
  static constexpr const char* kNameMissing = "请输入家族名称！";

  engine::Ref<ui::InputField> name_text;
  engine::Ref<CircleImage> head_img;
  int32_t item_id = 0;
  std::string path;

  void initData(int32_t itemId);
  void editNameInfo();
  void CallAndroid();
  // A picture the host's picker chose: a local file.
  void message(const std::string& picked);
  void createFamily();
  void close();

  // Both run on the creation popup's opener, so that they go on after the popup closed.
  static engine::Task httpCreate(engine::Behaviour& runner, std::string name, int32_t itemId, std::string picture);
  static engine::Task uploadLogo(engine::Behaviour& runner, int32_t gang_id, std::string picture);
  // The emblem descriptor of a founder and a family: {"userid":…,"gang_id":…} under the DES cipher.
  static std::string descriptor(int32_t userId, int32_t gangId);

  static void RegisterPanel();

 private:
  engine::Task preview(std::string address);
};

class FamilyCreateOpener : public SingleInstance<FamilyCreateOpener> {
 public:
  void openPanel();
};

class FamilyBuyOrder : public SingleInstance<FamilyBuyOrder> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyBuyOrderPanel";
  static constexpr const char* kPrompt = "您还没有加入家族。使用家族令可以创建自己的家族，家族令可在道具商城购买。";
  // The props shop's opener (PropShopOpener), filled by the shops.
  static inline std::function<void()> openPropShop;

  void buyOrder();
  void close();
  static void RegisterPanel();
};

class FamilyBuyOrderOpener : public SingleInstance<FamilyBuyOrderOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
