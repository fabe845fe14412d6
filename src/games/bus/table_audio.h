#pragma once
// The two sound players of a card table's sound area: the effects (voices, bids, chat, results)
// with the table's volume slider and mute toggle, and the background music.

#include <any>

#include "engine/audio.h"
#include "games/bus/msg_center.h"
#include "ui/slider.h"
#include "ui/toggle.h"

namespace lumivale {

class EffectAudio : public AudioBase {
 public:
  engine::Ref<engine::AudioSource> audioSource;  // the source on its own object, found at start
  engine::Ref<ui::Slider> slider;                // set in the popup template
  engine::Ref<ui::Toggle> toggle;
  bool isOn = false;

  // Code 0: plays the packaged sound "Sound/" + the message's name (nothing on iPhone, nothing for
  // a name no packaged sound has).
  void Execute(int eventCode, const std::any& message) override;

 protected:
  void Awake() override;
  // Hooks the slider (its value is the volume) and the toggle (each change flips the mute, whatever
  // the toggle's own value), then sets the volume to 0.1.
  void Start() override;
};

class BGAudio : public AudioBase {
 public:
  engine::Ref<engine::AudioSource> audioSource;  // set in the popup template

  // Code 2 plays, code 3 sets the volume (a float), code 4 stops.
  void Execute(int eventCode, const std::any& message) override;

 protected:
  void Awake() override;
};

}  // namespace lumivale
