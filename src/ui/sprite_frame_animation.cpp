/*
 * Steps an Image through a list of sprites on game time. Play chooses the direction and first
 * frame, Update turns elapsed time into whole frames, and show puts the chosen sprite on the
 * target. A play that does not loop ends in Update, on the final picture if one is set. The frame
 * list holds no null entries, and playing stops when it becomes empty.
 */
#include "ui/sprite_frame_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/clone_map.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"

namespace lumivale::ui {

std::shared_ptr<Sprite> SpriteFrameAnimation::PackagedSprite(const std::string& path) { return Sprite::Packaged(path); }

void SpriteFrameAnimation::setFrames(std::vector<std::shared_ptr<Sprite>> frames) {
  frames_.clear();
  for (auto& f : frames)
    if (f) frames_.push_back(std::move(f));
  playing_ = playing_ && !frames_.empty();
  // A shorter list pulls the index back to its last frame, or to -1 when the list is empty. The
  // image keeps its picture until the next show.
  if (frame_ >= frameCount()) frame_ = frameCount() - 1;
}

// Missing pictures close up rather than leave gaps: with 0 and 2 found, picture 2 becomes frame 1.
int SpriteFrameAnimation::LoadFrames(const std::string& prefix, int count) {
  std::vector<std::shared_ptr<Sprite>> found;
  for (int i = 0; i < count; ++i) {
    const std::string path = prefix + std::to_string(i);
    // Resources says which picture is missing.
    if (auto sprite = PackagedSprite(path)) found.push_back(std::move(sprite));
  }
  setFrames(std::move(found));
  return frameCount();
}

bool SpriteFrameAnimation::setFinalPicture(const std::string& path) {
  final_ = PackagedSprite(path);
  return final_ != nullptr;
}

Image* SpriteFrameAnimation::target() const {
  if (Image* set = target_.get()) return set;
  return gameObject_ ? gameObject().GetComponent<Image>() : nullptr;
}

void SpriteFrameAnimation::setTarget(Image* image) { target_ = image; }

void SpriteFrameAnimation::RemapReferences(const engine::CloneMap& map) { map.remapInPlace(target_); }

void SpriteFrameAnimation::Play(Direction direction, int from) {
  direction_ = direction;
  // Gives the first frame its full time.
  elapsed_ = 0;
  if (frames_.empty()) {
    playing_ = false;
    return;
  }
  const int last = frameCount() - 1;
  // Must come before the clamp, which would turn -1 into frame 0 for a backward play too.
  if (from == kFromStart) from = direction == Direction::Forward ? 0 : last;
  playing_ = true;
  show(std::clamp(from, 0, last));
}

void SpriteFrameAnimation::StopOn(int index) {
  playing_ = false;
  elapsed_ = 0;
  if (!frames_.empty()) show(std::clamp(index, 0, frameCount() - 1));
}

void SpriteFrameAnimation::Start() {
  // A play begun before Start is not restarted.
  if (playOnStart && !playing_) Play(Direction::Forward);
}

void SpriteFrameAnimation::Update() {
  if (!playing_ || framesPerSecond <= 0 || frames_.empty()) return;
  elapsed_ += engine::Time::deltaTime();
  const double period = 1.0 / framesPerSecond;
  if (elapsed_ < period) return;
  // A long step moves on as many frames as it holds; the rest carries into the next frame's time.
  const double steps = std::floor(elapsed_ / period);
  // At 10 frames a second, 0.35 seconds hold 3 steps and leave 0.05 for the next frame.
  elapsed_ -= steps * period;
  const int n = frameCount();
  const int step = direction_ == Direction::Forward ? 1 : -1;
  if (loop) {
    const long long moved = static_cast<long long>(steps) % n;
    // The remainder of a negative number is not positive in C++, hence the added n: from frame 1
    // of 8, three steps back give -2, then 6.
    show(static_cast<int>(((frame_ + step * moved) % n + n) % n));
    return;
  }
  // The last frame gets its full time too: the play ends only with the step that would leave the
  // list.
  const long long target = frame_ + step * static_cast<long long>(steps);
  if (target >= 0 && target < n) {
    show(static_cast<int>(target));
    return;
  }
  playing_ = false;
  if (final_)
    showFinal();
  else
    show(direction_ == Direction::Forward ? n - 1 : 0);
}

// The index must lie within frames_; callers clamp or wrap it. It is recorded even when there is
// no image to draw on.
void SpriteFrameAnimation::show(int index) {
  frame_ = index;
  Image* image = target();
  if (!image) return;
  // Vertices are marked dirty only when the picture really changes.
  if (image->sprite != frames_[index]) {
    image->sprite = frames_[index];
    image->SetVerticesDirty();
  }
}

void SpriteFrameAnimation::showFinal() {
  // No frame of the list is showing now, which frameIndex reports as -1.
  frame_ = -1;
  if (Image* image = target(); image && image->sprite != final_) {
    image->sprite = final_;
    image->SetVerticesDirty();
  }
}

}  // namespace lumivale::ui
