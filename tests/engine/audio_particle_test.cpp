// Sounds and effects without a device: what played, where and how loud, for how long.

#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/transform.h"

namespace lumivale::engine {
namespace {

// Engine is a fixture member, so it outlives TearDown: the data path and the statics are put back
// while it still exists. It is also made before SetUp sets the data path.
class AudioParticleTest : public ::testing::Test {
 protected:
  // The packaged clips of the checkout.
  void SetUp() override {
    before_ = Application::dataPath();
    Application::setDataPath(ClientSettings{}.assetsFolder);
  }
  void TearDown() override {
    Application::setDataPath(before_);
    // The play record and the play total are static and the cases expect exact counts, so plays
    // left over from one case would break the next.
    Audio::resetStatics();
    AudioClip::resetStatics();
    ParticleSystem::resetStatics();
  }
  Engine engine;
  std::string before_;
};

TEST_F(AudioParticleTest, APackagedClipPlaysForItsLengthWhereItsSourceStandsAndMuteIsSilent) {
  auto clip = AudioClip::Load("Sound/Fish/haveFish");
  ASSERT_NE(clip, nullptr) << "packaged";
  EXPECT_NEAR(clip->length(), 0.6, 1e-3);
  EXPECT_EQ(AudioClip::Load("Sound/Fish/haveFish"), clip) << "kept";
  EXPECT_EQ(AudioClip::Load("Sound/none"), nullptr);

  auto* go = GameObject::Create("Spot");
  go->transform().setPosition({1, 2, 3});
  auto* source = go->AddComponent<AudioSource>();
  source->clip = clip;
  source->volume = 0.5f;
  source->Play();
  ASSERT_EQ(Audio::played().size(), 1u);
  EXPECT_EQ(Audio::played()[0].clip, "Sound/Fish/haveFish");
  EXPECT_EQ(Audio::played()[0].position, glm::vec3(1, 2, 3));
  EXPECT_EQ(Audio::played()[0].volume, 0.5f);
  // 0.5 s lies within the 0.6 s clip; the 0.2 s step below brings the total to 0.7 s, past its
  // end.
  engine.step(0.5);
  EXPECT_TRUE(source->isPlaying());
  engine.step(0.2);
  EXPECT_FALSE(source->isPlaying()) << "past its length";

  source->mute = true;
  source->PlayOneShot(AudioClip::Make("beep", 0.1), 0.5f);
  // Mute does not keep the sound out of the record: the one-shot is still entered, with volume 0
  // in place of the 0.5 passed.
  EXPECT_EQ(Audio::played().back().volume, 0.f);
  AudioSource::PlayClipAtPoint(clip, {4, 0, 0}, 0.8f);
  EXPECT_EQ(Audio::played().back().position, glm::vec3(4, 0, 0));
  // One play from the source and one at a point; the beep is recorded under its own name and does
  // not count here.
  EXPECT_EQ(Audio::countOf("Sound/Fish/haveFish"), 2u);

  // A looping source plays until stopped.
  source->loop = true;
  source->Play();
  // Over eight clip lengths in one step, so a source that ignored the loop flag would have ended.
  engine.step(5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioParticleTest, AnEffectPlaysForItsDurationAndEveryStartCounts) {
  auto* go = GameObject::Create("Hit");
  auto* effect = go->AddComponent<ParticleSystem>();
  effect->duration = 0.5f;
  EXPECT_FALSE(effect->isPlaying());
  effect->Play();
  effect->Play();
  // The second Play came while the effect was still running, and it counts all the same.
  EXPECT_EQ(effect->playCount(), 2u);
  EXPECT_EQ(ParticleSystem::totalPlays(), 2u);
  // 0.4 s is short of the 0.5 s duration; the next 0.2 s makes 0.6 s and ends it.
  engine.step(0.4);
  EXPECT_TRUE(effect->isPlaying());
  engine.step(0.2);
  EXPECT_FALSE(effect->isPlaying());
  effect->Play();
  effect->Stop();
  EXPECT_FALSE(effect->isPlaying());
}

}  // namespace
}  // namespace lumivale::engine
