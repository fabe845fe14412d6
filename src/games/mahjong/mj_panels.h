#pragma once
// The mahjong panel's pieces around the play: the result panel with its rows, the ready
// countdown, the turn timer, the dice and the sound player.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "games/mahjong/mj_records.h"

namespace lumivale {

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace ui {
class Image;
class Text;
class SpriteFrameAnimation;
}  // namespace ui

class MJScoreItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> nicknameText, cgText, mgText, agText, fgText, fpText, chText, totalText, moneyText;
  engine::Ref<engine::GameObject> selfFlag, winFlag, excapFlag;

  void SetItemData(const JiesuanScoreData& row);
};

class MJOverPanel : public engine::Behaviour {
 public:
  static inline engine::Ref<MJOverPanel> instance;

  engine::Ref<engine::GameObject> btnLeave, btnContinue;
  engine::Ref<engine::GameObject> jiesuanTitle, ExcapeTitle, jeisuanPanel, liujuPanel;
  std::vector<engine::Ref<MJScoreItem>> listItems;

  // Rows beyond the records are hidden, so a smaller table shows no stale rows.
  void showResult(int32_t kind, const std::vector<JiesuanScoreData>& rows);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// The ready countdown; running out leaves the table.
class MJContinuteTimer : public engine::Behaviour {
 public:
  static inline engine::Ref<MJContinuteTimer> Instance;

  engine::Ref<ui::Image> timerImg;
  engine::Ref<ui::Text> timeText;
  bool isShow = false;
  float totalTime = 20, currTime = 0;

  void setTotalTime(float total, bool show);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool left_ = false;
};

// The turn timer: 9 s, the pointer toward the seat whose turn it is.
class TimerPanel : public engine::Behaviour {
 public:
  static constexpr float kTurnSeconds = 9;
  static inline engine::Ref<TimerPanel> _instance;

  float time = 0, timer = 0;

  void UpdateTimer(const std::string& path);
  engine::Ref<ui::Image>& timePointImage() { return _timePointImage; }
  engine::Ref<ui::Text>& timeText() { return _timeText; }
  bool isOnTimer() const { return _isOnTimer; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<ui::Image> _timePointImage;
  engine::Ref<ui::Text> _timeText;
  bool _isOnTimer = false;
};

class Touzi : public engine::Behaviour {
 public:
  static inline engine::Ref<Touzi> _instancce;

  engine::Ref<ui::SpriteFrameAnimation>& touziOne() { return _touziOne; }
  engine::Ref<ui::SpriteFrameAnimation>& touziTwo() { return _touziTwo; }
  void TouziShow(bool show);
  void PlayerAllAnimation();

 protected:
  void Awake() override;

 private:
  engine::Ref<ui::SpriteFrameAnimation> _touziOne, _touziTwo;
};

// The table's three sound channels: interface, background (looping) and the players' role.
class GameAudio : public engine::Behaviour {
 public:
  static constexpr const char* kFolder = "MaJiang/Audio";
  static inline engine::Ref<GameAudio> _instance;
  static GameAudio* instance() { return _instance.get(); }

  std::map<std::string, std::shared_ptr<const engine::AudioClip>> audios;
  std::array<engine::Ref<engine::AudioSource>, 3> audioSources;

  void PlayaudioSourceUI(const std::string& name);
  void PlayaudioSourceBG(const std::string& name);
  void PlayaudioSourceRole(const std::string& name);
  void PlayaudioSourceAuto(const std::string& name, glm::vec3 position);
  void CloseaudioSourceUI(float volume);
  void CloseaudioSourceBG(float volume);
  void CloseaudioSourceRole(float volume);
  // A voice at the main camera (where the table's voices are heard).
  static void voice(const std::string& name);

  engine::AudioSource* audioSourceUI() const { return audioSources[0].get(); }
  engine::AudioSource* audioSourceBG() const { return audioSources[1].get(); }
  engine::AudioSource* audioSourceRole() const { return audioSources[2].get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void playOn(engine::AudioSource* source, const std::string& name);
};

}  // namespace lumivale
