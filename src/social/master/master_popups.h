#pragma once
// Ending a master-disciple bond with the two props: leaving one's master (the question, then the
// server's word), and expelling a disciple named by id (looked up, asked, then told).

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class DelMaster : public SingleInstance<DelMaster> {
 public:
  static constexpr const char* kPanel = "Prefabs/DelMasterPanel";
  engine::Ref<ui::Text> label_text;

  void init(const std::string& name);
  void confirm();
  void cancle() {}
  static void RegisterPanel();
};

class DelStudent : public SingleInstance<DelStudent> {
 public:
  static constexpr const char* kPanel = "Prefabs/DelStudentPanel";
  engine::Ref<ui::Text> label_text;
  int32_t user_id = 0;

  void init(int32_t userId, const std::string& name);
  void confirm();
  void cancle() {}
  static void RegisterPanel();
};

class DelStudentNamePanel : public SingleInstance<DelStudentNamePanel> {
 public:
  static constexpr const char* kPanel = "Prefabs/DelStudentNamePanel";
  engine::Ref<ui::InputField> userid_input;

  void editUserId();
  void confirm();
  void cancle() {}
  static void RegisterPanel();
};

class DelMasterOperner : public SingleInstance<DelMasterOperner> {
 public:
  static void open(const std::string& name);
};

class DelStudentOperner : public SingleInstance<DelStudentOperner> {
 public:
  static void open(int32_t userId, const std::string& name);
};

class DelStudentNameOperner : public SingleInstance<DelStudentNameOperner> {
 public:
  static void open();
};

void RegisterMasterPopups();

}  // namespace lumivale
