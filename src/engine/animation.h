#pragma once
// The legacy animation component: named clips, each with a playback state (time, speed, weight,
// layer, wrap mode). What matters to the client is which clip plays, for how long and how the
// weights blend, and that holds exactly on game time. The pose is computed only when something
// looks at the bones (`Sample`, which a camera's picture calls): the clips' channels turn and move
// the bones by name, blended by weight, the higher layers first.
//
// Clips advance once a frame after LateUpdate, while the component is enabled and its object
// active: what the frame's scripts played or tested, they played or tested as the last frame left
// it, and a clip played anywhere in the frame advances from that frame on. `Play` switches a clip on at full weight at once; `CrossFade`
// brings its weight to 1 over a time while the other clips of its layer fade out and stop. Playing
// a clip that already plays does not rewind it, so callers may request it every frame.
//
// Wrap modes: Once (and Default) stops the clip at its end and rewinds it; Loop and PingPong keep
// playing; ClampForever keeps playing, held on its last frame. The played time is not wrapped, so
// the normalised time of a looping clip keeps growing (1.5 halfway through its second pass).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale::engine {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// Reads "Once", "Loop", "PingPong", "ClampForever" or "Default" (anything else: Default).
WrapMode wrapModeFromName(std::string_view name);

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  WrapMode wrapMode = WrapMode::Default;
  // What the clip does to one bone (a transform under the animated object, found by its name):
  // keys of rotation and of position, each list empty or one value per time, linear between keys.
  struct Channel {
    std::string bone;
    std::vector<float> times;
    std::vector<glm::quat> rotations;
    std::vector<glm::vec3> positions;
  };
  std::vector<Channel> channels{};

  // Clips made once where they are read (a bundle's animations) and found again by key when the
  // animation component is built from its parameters ({"source": key}). Any thread may add.
  static std::string Keep(std::shared_ptr<const AnimationClip> clip);
  static std::shared_ptr<const AnimationClip> Kept(const std::string& key);
};

enum class PlayMode { StopSameLayer, StopAll };

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0.0f; }

  bool enabled() const { return enabled_; }
  float time = 0;  // seconds played, not wrapped
  float speed = 1;
  float weight = 0;
  int layer = 0;
  WrapMode wrapMode = WrapMode::Default;
  float normalizedTime() const;
  void setNormalizedTime(float value);
  // Where a running cross-fade takes the weight, and how fast (per second); 0 rate: no fade.
  float fadeTarget() const { return fadeTarget_; }
  bool fading() const { return fadeRate_ > 0; }

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
  bool enabled_ = false;
  float fadeTarget_ = 0;
  float fadeRate_ = 0;
};

class Animation : public Behaviour {
 public:
  Animation() = default;
  // A copy has the same clips in the same states; it keeps its own list of the playing ones.
  Animation(const Animation& other);
  ~Animation() override;
  // The clip `Play()` plays and `playAutomatically` starts.
  std::shared_ptr<const AnimationClip> clip;
  bool playAutomatically = true;
  // Wrap mode given to clips added from now on whose own mode is Default.
  WrapMode wrapMode = WrapMode::Default;

  // Adds (or replaces) the clip under `name`; a replaced clip's state starts over.
  void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
  void RemoveClip(const std::string& name);
  std::shared_ptr<const AnimationClip> GetClip(const std::string& name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state of the clip named `name`, nullptr when there is none. Valid until the clip is removed.
  AnimationState* operator[](const std::string& name);
  const AnimationState* state(const std::string& name) const;
  std::vector<const AnimationState*> states() const;

  // Plays `clip` (or the named clip) without blending; answers false when there is no such clip.
  bool Play(PlayMode mode = PlayMode::StopSameLayer);
  bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
  // The same for a state of this component already looked up (no search by name).
  void Play(AnimationState& target, PlayMode mode = PlayMode::StopSameLayer);
  void CrossFade(AnimationState& target, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  // Changes whenever a clip is added or removed, and differs between components: a state kept
  // under an older value may be gone.
  uint64_t clipsVersion() const { return clipsVersion_; }
  // Fades the named clip in over `fadeLength` seconds, fading out (and then stopping) the other
  // clips of its layer, or of every layer with StopAll. A length of 0 or below plays at once.
  void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  void Stop();
  void Stop(const std::string& name);
  void Rewind(const std::string& name);

  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;

  // Advances every playing clip by `dt` seconds of game time (the engine does this once a frame).
  void Advance(float dt);

  // Every live, enabled animation component advances by the frame's game time.
  static void AdvanceAll(float dt);

  // Poses the bones as the playing clips have them now: per bone, the layers from the highest
  // down take the weight their clips have for it, and what is left keeps the bone's rest placement
  // (where it stood when first posed). Bones no clip has ever named are left alone.
  void Sample();

  // Scene files: {"clips": [{"name", "length", "wrapMode"}], "clip": name, "playAutomatically": bool}.
  static Component* FromScene(GameObject& object, const nlohmann::json& params);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void stopState(AnimationState& s);
  void startState(AnimationState& s);
  void forget(AnimationState& s);
  static uint64_t nextClipsVersion();
  struct Bone {
    std::string name;
    Ref<Transform> transform;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1, 0, 0, 0};
  };
  // The index of the bone of that name in `bones_` (found and kept at the first ask).
  int bone(const std::string& name);
  std::map<std::string, AnimationState, std::less<>> states_;
  // The bones this component has posed, with their rest placement; a copy finds its own.
  std::vector<Bone> bones_;
  // The enabled states: a frame walks these, not every clip of the avatar (dozens, mostly idle).
  std::vector<AnimationState*> playing_;
  uint64_t clipsVersion_ = 0;
};

}  // namespace lumivale::engine
