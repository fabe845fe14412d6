/*
 * Runs what surrounds the tiles: the settlement rows, two countdowns, the dice and the sounds.
 * Buttons and timers look up the live controller at the moment they act, so one that outlives it
 * does nothing. Both countdowns subtract frame time in Update and act once per start, until they
 * are started again. Sounds are found by clip name in a map filled in Awake, and an unknown name
 * is silently passed over.
 */
#include "games/mahjong/mj_panels.h"

#include "core/dialogs/single_instance.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "games/ddz/ddz_parts.h"
#include "games/mahjong/mj_manager.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"

namespace lumivale {

namespace {

void show(const engine::Ref<engine::GameObject>& go, bool on) { ddz::setActive(go.get(), on); }

void setText(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

// Whole seconds left, as every countdown shows them.
std::string seconds(float left) { return std::to_string(static_cast<int>(left)); }

}  // namespace

void MJScoreItem::SetItemData(const JiesuanScoreData& row) {
  setText(nicknameText, row.nickname);
  setText(cgText, std::to_string(row.cg));
  setText(mgText, std::to_string(row.mg));
  setText(agText, std::to_string(row.ag));
  setText(fgText, std::to_string(row.fg));
  setText(fpText, std::to_string(row.fp));
  setText(chText, std::to_string(row.hf));
  setText(totalText, std::to_string(row.score));
  setText(moneyText, std::to_string(row.money));
  // selfFlag goes with both 1 and -1, winFlag and excapFlag with one of them; a row with 0 shows
  // none. All three are set on each call, so a reused row keeps no mark from an earlier result.
  show(selfFlag, row.win == 1 || row.win == -1);
  show(winFlag, row.win == 1);
  show(excapFlag, row.win == -1);
}

void MJOverPanel::Awake() {
  // The first panel keeps the instance and a later one leaves it alone; OnDestroy clears it only
  // when it points at the panel being destroyed.
  if (!instance.get()) instance = this;
}

void MJOverPanel::Start() {
  engine::GameObject& me = gameObject();
  // The lookup by child name is a fallback for a button not already assigned.
  if (!btnLeave.get()) btnLeave = ddz::childObject(me, "leaveButton");
  if (!btnContinue.get()) btnContinue = ddz::childObject(me, "continueButton");
  auto bind = [](const engine::Ref<engine::GameObject>& go, void (MahJong::MaJiangManager::*op)()) {
    if (engine::GameObject* g = go.get())
      if (auto* b = g->GetComponent<ui::Button>())
        b->onClick.AddListener([op] {
          if (MahJong::MaJiangManager* m = MahJong::MaJiangManager::live()) (m->*op)();
        });
  };
  bind(btnLeave, &MahJong::MaJiangManager::leaveGame);
  bind(btnContinue, &MahJong::MaJiangManager::next);
}

void MJOverPanel::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Kind 4 swaps the score panel for liujuPanel. Kinds 1 and 2 choose between the two titles;
// another kind leaves the titles as they were.
void MJOverPanel::showResult(int32_t kind, const std::vector<JiesuanScoreData>& rows) {
  show(liujuPanel, kind == 4);
  show(jeisuanPanel, kind != 4);
  if (kind == 2) {
    show(ExcapeTitle, true);
    show(jiesuanTitle, false);
  } else if (kind == 1) {
    show(jiesuanTitle, true);
    show(ExcapeTitle, false);
  }
  // The loop runs over the row views, not the records: with 4 views and 3 records the fourth view
  // is hidden, and records beyond the views are dropped.
  for (size_t i = 0; i < listItems.size(); ++i) {
    MJScoreItem* item = listItems[i].get();
    if (!item) continue;
    ddz::setActive(&item->gameObject(), i < rows.size());
    if (i < rows.size()) item->SetItemData(rows[i]);
  }
}

void MJContinuteTimer::Awake() { ClaimSingleInstance(Instance, this); }

void MJContinuteTimer::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Restarts the countdown from the full time; clearing left_ lets it run out again. `show` only
// decides whether Update counts, it hides nothing itself.
void MJContinuteTimer::setTotalTime(float total, bool show) {
  totalTime = currTime = total;
  isShow = show;
  left_ = false;
}

void MJContinuteTimer::Update() {
  if (!isShow || left_) return;
  if (currTime > 0) {
    currTime -= static_cast<float>(engine::Time::deltaTime());
    // The fill is the share of time left: 5 s of 20 fills a quarter.
    if (ui::Image* img = timerImg.get()) img->setFillAmount(totalTime > 0 ? currTime / totalTime : 0);
    setText(timeText, seconds(std::max(currTime, 0.0f)));
  }
  // Tested outside the block above, so the frame that crosses 0 acts at once, and a countdown
  // started with 0 leaves on its first frame.
  if (currTime <= 0) {
    // Once: the table is left a single time however many frames follow.
    left_ = true;
    if (MahJong::MaJiangManager* m = MahJong::MaJiangManager::live()) m->leaveGame();
  }
}

void TimerPanel::Awake() {
  _instance = this;
  if (auto* point = ddz::child<ui::Image>(gameObject(), "TimePoint")) _timePointImage = point;
  if (auto* text = ddz::child<ui::Text>(gameObject(), "Time")) _timeText = text;
}

// Starts a new turn from the full time, whatever was left of the last one. `path` names the
// pointer's picture within the Times folder.
void TimerPanel::UpdateTimer(const std::string& path) {
  time = timer = kTurnSeconds;
  _isOnTimer = true;
  // Update subtracts a frame before it writes, so its first text is already 8; the full 9 is seen
  // only because it is set here.
  setText(_timeText, "9");
  if (ui::Image* point = _timePointImage.get()) {
    point->sprite = ui::Sprite::Packaged("MaJiang/Times/" + path);
    // Without a picture the pointer is switched off instead of being drawn empty.
    point->setEnabled(point->sprite != nullptr);
  }
}

void TimerPanel::Update() {
  if (!_isOnTimer || timer <= 0) return;
  timer -= static_cast<float>(engine::Time::deltaTime());
  setText(_timeText, seconds(std::max(timer, 0.0f)));
  // Reaching 0 exactly counts: the frame times can sum to it.
  if (timer <= 0) {
    // Cleared before the call: if OverTimer led to UpdateTimer, clearing it afterwards would stop
    // the new turn's count.
    _isOnTimer = false;
    if (MahJong::MaJiangManager* m = MahJong::MaJiangManager::live()) m->OverTimer();
  }
}

void Touzi::Awake() {
  _instancce = this;
  if (auto* one = ddz::child<ui::SpriteFrameAnimation>(gameObject(), "1")) _touziOne = one;
  if (auto* two = ddz::child<ui::SpriteFrameAnimation>(gameObject(), "2")) _touziTwo = two;
}

void Touzi::TouziShow(bool on) {
  for (auto* die : {_touziOne.get(), _touziTwo.get()})
    if (die) ddz::setActive(&die->gameObject(), on);
}

void Touzi::PlayerAllAnimation() {
  // The dice run in opposite directions, so even with the same frames they don't turn alike.
  if (auto* one = _touziOne.get()) one->Play(ui::SpriteFrameAnimation::Direction::Forward);
  if (auto* two = _touziTwo.get()) two->Play(ui::SpriteFrameAnimation::Direction::Backward);
}

void GameAudio::Awake() {
  _instance = this;
  audios = engine::AudioClip::LoadFolder(kFolder);
  const auto sources = gameObject().GetComponents<engine::AudioSource>();
  // The order of the source components on the object decides the channel: first interface, second
  // background, third role. With fewer sources the remaining channels stay null, which the play
  // and volume calls check.
  for (size_t i = 0; i < audioSources.size() && i < sources.size(); ++i) audioSources[i] = sources[i];
  if (engine::AudioSource* bg = audioSourceBG()) bg->loop = true;
}

void GameAudio::Start() { PlayaudioSourceBG("bg-music"); }

void GameAudio::playOn(engine::AudioSource* source, const std::string& name) {
  // Nothing is played on an iPhone. An unknown name returns before the source is touched, so its
  // current clip goes on.
  if (engine::Application::isIPhone() || !source) return;
  auto it = audios.find(name);
  if (it == audios.end()) return;
  source->clip = it->second;
  source->Play();
}

// An empty name stands for the ordinary button click.
void GameAudio::PlayaudioSourceUI(const std::string& name) { playOn(audioSourceUI(), name.empty() ? "Button" : name); }
void GameAudio::PlayaudioSourceBG(const std::string& name) { playOn(audioSourceBG(), name); }
void GameAudio::PlayaudioSourceRole(const std::string& name) { playOn(audioSourceRole(), name); }

// Plays at a point in space and leaves the role channel's own clip alone; that channel only lends
// its volume, so turning it to 0 silences these voices too.
void GameAudio::PlayaudioSourceAuto(const std::string& name, glm::vec3 position) {
  if (engine::Application::isIPhone()) return;
  auto it = audios.find(name);
  engine::AudioSource* role = audioSourceRole();
  if (it == audios.end() || !role || role->volume <= 0) return;
  engine::AudioSource::PlayClipAtPoint(it->second, position, role->volume);
}

// The three Close methods set a volume and stop nothing: a looping background at 0 can be brought
// back by raising it.
void GameAudio::CloseaudioSourceUI(float volume) {
  if (engine::AudioSource* s = audioSourceUI()) s->volume = volume;
}
void GameAudio::CloseaudioSourceBG(float volume) {
  if (engine::AudioSource* s = audioSourceBG()) s->volume = volume;
}
void GameAudio::CloseaudioSourceRole(float volume) {
  if (engine::AudioSource* s = audioSourceRole()) s->volume = volume;
}

void GameAudio::voice(const std::string& name) {
  GameAudio* audio = instance();
  if (!audio) return;
  engine::Camera* camera = engine::Camera::main();
  // Without a main camera the voice is placed at the world's origin.
  audio->PlayaudioSourceAuto(name, camera ? camera->transform().position() : glm::vec3(0));
}

}  // namespace lumivale
