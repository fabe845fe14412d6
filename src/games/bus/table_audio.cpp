/*
 * Plays a table's sounds in answer to bus messages. Both components bind their event codes in
 * Awake and act on them in Execute, which does nothing while the audio source is missing. The
 * effect player gets its source in Start and loads a clip by name per message; the music player
 * drives a source assigned from outside.
 */
#include "games/bus/table_audio.h"

#include <string>

#include "engine/application.h"
#include "engine/game_object.h"

namespace lumivale {

void EffectAudio::Awake() { Bind({AudioEvent::PLAY_EFFECT_AUDIO}); }

void EffectAudio::Start() {
  engine::AudioSource* source = gameObject().GetComponent<engine::AudioSource>();
  if (!source) source = gameObject().AddComponent<engine::AudioSource>();
  audioSource = source;
  // The listeners hold a Ref and test it on every call, so a slider or toggle event that comes
  // after this component is gone does nothing.
  engine::Ref<EffectAudio> self = this;
  if (ui::Slider* s = slider.get())
    s->onValueChanged.AddListener([self](float value) {
      if (EffectAudio* a = self.get())
        if (engine::AudioSource* src = a->audioSource.get()) src->volume = value;
    });
  if (ui::Toggle* t = toggle.get())
    t->onValueChanged.AddListener([self](bool) {
      EffectAudio* a = self.get();
      if (!a) return;
      // isOn true means muted: it starts false, so the first change mutes and the second unmutes.
      a->isOn = !a->isOn;
      if (engine::AudioSource* src = a->audioSource.get()) src->mute = a->isOn;
    });
  if (ui::Slider* s = slider.get()) s->setValue(0.1f);
  // Set directly as well, so the starting volume holds even without a slider.
  source->volume = 0.1f;
}

void EffectAudio::Execute(int eventCode, const std::any& message) {
  if (eventCode != AudioEvent::PLAY_EFFECT_AUDIO || engine::Application::isIPhone()) return;
  // The pointer form of any_cast yields null for another type instead of throwing, so such a
  // message is dropped.
  const auto* name = std::any_cast<std::string>(&message);
  engine::AudioSource* source = audioSource.get();
  if (!name || !source) return;
  auto clip = engine::AudioClip::Load("Sound/" + *name);
  if (!clip) return;
  source->clip = std::move(clip);
  source->Play();
}

void BGAudio::Awake() { Bind({AudioEvent::PLAY_BG_AUDIO, AudioEvent::STOP_BG_AUDIO, AudioEvent::PLAY_BG_VOLUME}); }

void BGAudio::Execute(int eventCode, const std::any& message) {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  switch (eventCode) {
    case AudioEvent::PLAY_BG_AUDIO: source->Play(); break;
    case AudioEvent::PLAY_BG_VOLUME:
      // The type must match exactly: a message holding a double or an int leaves the volume alone.
      if (const auto* volume = std::any_cast<float>(&message)) source->volume = *volume;
      break;
    case AudioEvent::STOP_BG_AUDIO: source->Stop(); break;
    default: break;
  }
}

}  // namespace lumivale
