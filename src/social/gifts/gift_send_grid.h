#pragma once
// Sending flowers or gems to another player: eight choices (three bundles of each and a free
// count of each); the free counts carry a message from 300 flowers or 50 gems. The server
// decides the gift and shows its effect over the receiver to the scene.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class GiftSendGrid : public SingleInstance<GiftSendGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/GiftSendGrid";
  static constexpr const char* kFlowerHint = "送花达到300,就可以对TA特殊发言";
  static constexpr const char* kStoneHint = "送宝石达到50,就可以让所有人看到您对TA发言";
  static constexpr int32_t kFlowerThreshold = 300;
  static constexpr int32_t kStoneThreshold = 50;

  engine::Ref<ui::InputField> num_input;
  engine::Ref<ui::InputField> word_input;
  engine::Ref<ui::Text> Name_Text;
  engine::Ref<engine::GameObject> input_panel;
  int32_t selecttype = 0;
  int32_t flower_num = 52;
  int32_t stone_num = 0;
  int32_t user_id = 0;

  void init(int32_t userid, const std::string& nickname);
  void selectType(int32_t type);
  void addNum();
  void remindNum();
  void onValuaChange();
  void editNum();
  void editWord();
  void send();
  void close();

  static void RegisterPanel();

 private:
  // The free-count choices: their threshold and hint; nothing for the others.
  static bool freeCount(int32_t type, int32_t* threshold, const char** hint);
  int32_t count() const;
  // The message input shows the hint, or takes a message.
  void allowMessage(bool on, const char* hint);
};

// The scene's opener of the dialog (with the popup opener of its template).
class SendGiftOpener : public SingleInstance<SendGiftOpener> {
 public:
  // Opens the dialog unless one is open, then aims it at the receiver.
  static void open(int32_t userId, const std::string& nickname);
};

// A receiver whose walking avatar is hidden though it rides nothing is shown again (unless a
// wedding hides it).
void ShowReceiverAgain(int32_t userId);

}  // namespace lumivale
