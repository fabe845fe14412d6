#pragma once
// Claiming a red envelope of a wedding: the captcha picture for the login, the code typed through
// the host's keyboard, and "hb" with the envelope's id string; the server's "hb" closes it.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "ui/image.h"
#include "ui/input_field.h"

namespace lumivale {

class HongbaoValidGrid : public SingleInstance<HongbaoValidGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/HongbaoValidGrid";
  engine::Ref<ui::Image> valid_img;
  engine::Ref<ui::InputField> valid_input;
  std::string rand_str;

  void init(const std::string& randStr);
  void loadValidImg();
  void refreshImg() { loadValidImg(); }
  void editCode();
  void confirm();
  void close();
  static void RegisterPanel();

 private:
  uint32_t fetches_ = 0;
};

class HongbaoValidOpener : public SingleInstance<HongbaoValidOpener> {
 public:
  void openValid(const std::string& randStr);
};

void RegisterHongbaoValid();

}  // namespace lumivale
