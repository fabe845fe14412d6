#pragma once
// A sprite-frame animation: the image of its object shows a list of pictures one after another on
// game time, forward or backward from a chosen frame, `framesPerSecond` of them a second.
//
//   auto* dice = go->AddComponent<ui::SpriteFrameAnimation>();   // needs a ui::Image on go
//   dice->LoadFrames("MaJiang/Touzi/roll", 8);                   // packaged "roll0" .. "roll7"
//   dice->loop = false;
//   dice->setFinalPicture("MaJiang/Touzi/touzi3");
//   dice->Play(ui::SpriteFrameAnimation::Direction::Backward);  // from the last frame
//
// A looping play wraps around; a play that does not loop ends after the frame at its far end and
// then shows the final picture when one is set (else its last frame stays). `StopOn(i)` ends a
// play on frame i at once. Switched off (enabled = false, or its object inactive) it stands still
// on the picture it shows and goes on from there when switched on again. Playing allocates
// nothing per frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "ui/image.h"
#include "ui/sprite.h"

namespace lumivale::ui {

class SpriteFrameAnimation final : public engine::Behaviour {
 public:
  enum class Direction { Forward, Backward };
  // `from` of Play: the first frame of the play's direction.
  static constexpr int kFromStart = -1;

  // Frames a second (at most one frame a step is skipped over only when the step is longer than a
  // frame: a long step moves on as many frames as its time holds). 0 or less stands still.
  float framesPerSecond = 10;
  bool loop = true;
  // Starts playing forward from the first frame when first switched on (as a template's looping
  // animation does); without it the widget waits for Play.
  bool playOnStart = false;

  void setFrames(std::vector<std::shared_ptr<Sprite>> frames);
  // The packaged pictures prefix + "0" .. prefix + (count - 1); pictures that are not packaged are
  // left out. Answers how many frames were found.
  int LoadFrames(const std::string& prefix, int count);
  const std::vector<std::shared_ptr<Sprite>>& frames() const { return frames_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }

  // Shown when a play that does not loop has run out; nothing keeps the last frame shown.
  void setFinalPicture(std::shared_ptr<Sprite> picture) { final_ = std::move(picture); }
  // The packaged picture `path`; false (and no final picture) when it is not packaged.
  bool setFinalPicture(const std::string& path);
  const std::shared_ptr<Sprite>& finalPicture() const { return final_; }

  // Starts a play at frame `from` (clamped to the frames; kFromStart = the first frame of the
  // direction), which is shown at once. Without frames nothing plays.
  void Play(Direction direction = Direction::Forward, int from = kFromStart);
  // Ends the play on frame `index` (clamped), shown at once.
  void StopOn(int index);
  // Ends the play where it stands.
  void Stop() { playing_ = false; }

  bool isPlaying() const { return playing_; }
  Direction direction() const { return direction_; }
  // The frame shown, -1 before any (or when the final picture is shown).
  int frameIndex() const { return frame_; }
  // The image it draws on: the object's own, or the one set.
  Image* target() const;
  void setTarget(Image* image);

  // Loads one packaged picture as a whole-texture sprite named by its path.
  static std::shared_ptr<Sprite> PackagedSprite(const std::string& path);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void show(int index);
  void showFinal();

  std::vector<std::shared_ptr<Sprite>> frames_;
  std::shared_ptr<Sprite> final_;
  engine::Ref<Image> target_;
  Direction direction_ = Direction::Forward;
  bool playing_ = false;
  int frame_ = -1;
  double elapsed_ = 0;  // game time since the frame shown came up
};

}  // namespace lumivale::ui
