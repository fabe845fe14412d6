#pragma once
// Mining spots: the prompt that asks whether to dig at the tapped spot (and later shows the
// find), and the countdown of the server's length while the user digs, after which the find is
// asked for. The server decides the spot's claim and the find.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"

namespace lumivale {

class GridMiningTip : public SingleInstance<GridMiningTip> {
 public:
  static constexpr const char* kPanel = "Prefabs/GridMiningTipPanel";
  static constexpr const char* kAsk = "这里好像有矿石，要挖挖看吗？";
  static constexpr const char* kNothing = "唉！没挖到啥有用的东西。";

  engine::Ref<ui::Text> tip_text, name_text;
  engine::Ref<engine::GameObject> prod_panel;
  engine::Ref<ui::Image> sp_img;
  std::string randStr;
  bool isEnd = false;

  void initData(const std::string& rand);
  void setProdInfo(const std::string& sp_id, const std::string& name);
  void btn_ok();
  void close();

  static void RegisterPanel();
};

class GridMiningWorking : public SingleInstance<GridMiningWorking> {
 public:
  static constexpr const char* kPanel = "Prefabs/GridMiningWorkingPanel";

  engine::Ref<ui::Text> time_text;
  engine::Ref<engine::GameObject> closeObj, btnOKObj;
  engine::Ref<ui::SpriteFrameAnimation> workAnimation;
  std::string randStr;

  void initData(const std::string& rand, int32_t time);
  void close();

  static void RegisterPanel();

 private:
  engine::Task countDown(uint32_t generation, float remaining);
  uint32_t countdowns_ = 0;
};

class GridMiningTipOpener : public SingleInstance<GridMiningTipOpener> {
 public:
  // Opens the prompt unless one is live and asks about the spot.
  void openWaKuang(const std::string& randStr);
  // Opens the prompt unless one is live and shows the find.
  void showResult(const std::string& sp_id, const std::string& name);

 private:
  GridMiningTip* open();
};

class GridMiningWorkingOpener : public SingleInstance<GridMiningWorkingOpener> {
 public:
  void startWorking(const std::string& randStr, int32_t seconds);
};

}  // namespace lumivale
