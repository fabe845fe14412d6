#pragma once
// Finger guessing between two avatars: the popup with the three hands that sends the own choice
// against the remembered opponent, and its opener, called from the avatar menu and when another
// player's challenge arrives. The server decides the outcome.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"

namespace lumivale {

// Hand codes on the wire.
namespace finger {
constexpr int32_t kPaper = 1, kScissors = 2, kRock = 3;
// The "tc" body as text: {"finger":<hand>,"user_id": <opponent>}.
std::string challengeText(int32_t hand, int32_t opponent);
}  // namespace finger

// One player's hand.
struct Fingers {
  int32_t userid = 0;
  int32_t point = 0;
  float x = 0, y = 0;
  Fingers(int32_t user, int32_t hand) : userid(user), point(hand) {}
};

class FingerOpener : public SingleInstance<FingerOpener> {
 public:
  // The opponent the hands go against.
  int32_t userid = 0;

  // Remembers the opponent; opens the popup unless it is open.
  void OpenFinger(int32_t opponent);
};

class FingerCtrl : public SingleInstance<FingerCtrl> {
 public:
  static constexpr const char* kPanel = "Prefabs/FingerPanel";

  void sendFingerShiTou();
  void sendFingerjian();
  void sendFingerbu();
  // Closes the popup.
  void last();

  static void RegisterPanel();

 private:
  void sendFinger(int32_t hand);
};

}  // namespace lumivale
