#pragma once
// The picture captcha: a chest box's check (type 1, answered with "he") and the fishing check that
// the server interrupts a fishing turn with (type 2, answered with "fi"; cancelling it ends the
// fishing with "fy"). The server decides whether the answer is right; its reply closes the dialog.

#include <cstdint>
#include <functional>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/input_field.h"

namespace lumivale {

class ChestBoxValidGrid : public SingleInstance<ChestBoxValidGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/ChestBoxValidPanel";

  engine::Ref<ui::Image> valid_img;
  engine::Ref<ui::InputField> valid_input;
  std::string rand_str;
  int32_t checkType = 0;

  // Stores what the answer is for and fetches a picture.
  void init(const std::string& randStr, int32_t type);
  void refreshImg();
  void editCode();
  void confirm();
  void quitefuc();
  // What the server's replies do: the popup closes.
  void close();

  // The picture's address; the token is percent-encoded. It is never logged.
  static std::string captchaUrl();
  // Fetches a new captcha picture into `image`, shown unless `stillWanted` says a newer fetch
  // took its place.
  static engine::Task loadCaptcha(engine::Ref<ui::Image> image, std::function<bool()> stillWanted);
  static void RegisterPanel();

 private:
  engine::Task loadValidImg(uint32_t fetch);
  // A picture of an earlier fetch that arrives late does not replace a newer one.
  uint32_t fetches_ = 0;
};

class ChestBoxValidOpener : public SingleInstance<ChestBoxValidOpener> {
 public:
  // Opens the dialog unless it is open, then (re)targets it.
  void openValid(const std::string& randStr, int32_t checkType);
};

}  // namespace lumivale
