#pragma once
// Sound without a sound device: packaged clips ("Sound/..." under the data folder's Resources, as
// WAV files) played by audio sources. Nothing is heard; what played, where and how loud is kept in
// a record that the log, the tests and the user's checks read. A clip plays for its length unless
// it loops.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "engine/component.h"

namespace lumivale::engine {

class AudioClip {
 public:
  // The packaged clip at `path` ("Sound/Fish/haveFish" reads Resources/Sound/Fish/haveFish.wav);
  // nothing (and a warning) when there is none or it is no WAV file. Loaded clips are kept.
  static std::shared_ptr<const AudioClip> Load(const std::string& path);
  // Every packaged clip directly in `folder`, by its name without the folder ("bg-music").
  static std::map<std::string, std::shared_ptr<const AudioClip>> LoadFolder(const std::string& folder);
  // A clip of a given length (tests, clips made in code).
  static std::shared_ptr<const AudioClip> Make(std::string name, double seconds);
  static void resetStatics();

  const std::string& name() const { return name_; }
  double length() const { return length_; }

 private:
  std::string name_;
  double length_ = 0;
};

// One sound that played.
struct PlayedSound {
  std::string clip;
  glm::vec3 position{0};
  float volume = 1;  // 0 for a muted source
  bool loop = false;
  double time = 0;  // game time it started
};

class Audio {
 public:
  // The last sounds played, oldest first (at most kKept).
  static constexpr size_t kKept = 256;
  static const std::deque<PlayedSound>& played();
  static size_t countOf(const std::string& clip);
  static void record(PlayedSound sound);
  static void resetStatics();
};

// How a source fades with distance from the listener (kept; nothing is heard).
enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  // Plays `one` once beside whatever the source plays; `volumeScale` scales the source's volume.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& one, float volumeScale = 1);
  bool isPlaying() const;
  // A clip played once at a point of the world, by no source.
  static void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, glm::vec3 position, float volume = 1);

  // Scene files: {"clip": "Sound/...", "volume", "mute", "loop", "playOnAwake"}.
  static Component* FromScene(GameObject& object, const nlohmann::json& params);

 protected:
  void Start() override;

 private:
  double startedAt_ = -1;
};

}  // namespace lumivale::engine
