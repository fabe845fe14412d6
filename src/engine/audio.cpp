/*
 * Reads WAV files only for their length and notes each sound that is played. AudioClip::Load finds
 * the length with wavLength and keeps the clip by its path. An AudioSource stores the game time of
 * its Play, and isPlaying compares that with the clip's length, so nothing has to be updated per
 * frame. Play, PlayOneShot and PlayClipAtPoint all end in Audio::record. The clip cache and the
 * record are shared by the whole process without a lock, and last until their resetStatics.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace lumivale::engine {

namespace {

// Built on first use, so it is ready even if called while other statics are being set up.
std::map<std::string, std::shared_ptr<const AudioClip>>& clips() {
  static std::map<std::string, std::shared_ptr<const AudioClip>> c;
  return c;
}

std::deque<PlayedSound>& soundRecord() {
  static std::deque<PlayedSound> r;
  return r;
}

// WAV numbers are stored lowest byte first: 44 AC 00 00 reads as 44100. The top byte is cast
// before shifting because a value of 128 or more would not fit an int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The length of a RIFF WAVE file: its data chunk's bytes over the format's bytes a second; nothing
// for anything else.
std::optional<double> wavLength(const std::vector<uint8_t>& file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint32_t bytesPerSecond = 0;
  // Walks the chunks after the 12 byte file header; each starts with a four letter name and a four
  // byte size.
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = le32(&file[at + 4]);
    const uint8_t* chunk = &file[at];
    // The byte rate lies 8 bytes into the format chunk's body, thus 16 from the chunk's start.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= file.size()) bytesPerSecond = le32(chunk + 16);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // The format has to come before the data; this also keeps the division below from dividing
      // by zero.
      if (bytesPerSecond == 0) return std::nullopt;
      const size_t available = file.size() - (at + 8);
      // A file cut short counts only the bytes it has. 176400 bytes at 88200 a second give 2
      // seconds.
      return static_cast<double>(std::min<size_t>(size, available)) / bytesPerSecond;
    }
    // Chunks are padded to even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::string describe(const PlayedSound& s) {
  char where[96];
  std::snprintf(where, sizeof where, " at %g %g %g volume %g", s.position.x, s.position.y, s.position.z, s.volume);
  return "sound " + s.clip + where + (s.loop ? " looping" : "");
}

}  // namespace

// Only successful loads are kept, so a missing or unreadable file is tried again, with a new
// warning, at each call.
std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
  if (auto it = clips().find(path); it != clips().end()) return it->second;
  std::ifstream in(Application::dataPath() + "/Resources/" + path + ".wav", std::ios::binary);
  if (!in) {
    Debug::LogWarning("Audio: no clip \"" + path + "\"");
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto length = wavLength(bytes);
  if (!length) {
    Debug::LogWarning("Audio: \"" + path + "\" is no WAV file");
    return nullptr;
  }
  auto clip = Make(path, *length);
  clips()[path] = clip;
  return clip;
}

std::map<std::string, std::shared_ptr<const AudioClip>> AudioClip::LoadFolder(const std::string& folder) {
  std::map<std::string, std::shared_ptr<const AudioClip>> found;
  // Clips that fail to load are left out of the map; Load has already warned about them.
  for (const std::string& name : Resources::NamesIn(folder, {".wav"}))
    if (auto clip = Load(folder + "/" + name)) found.emplace(name, std::move(clip));
  return found;
}

// Does not enter the cache, so Load never answers a clip made this way unless it made it itself.
std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->length_ = seconds;
  return clip;
}

// Clips still held by a source stay alive; only the cache lets go of them.
void AudioClip::resetStatics() { clips().clear(); }

const std::deque<PlayedSound>& Audio::played() { return soundRecord(); }

// Sees only what the record still holds, so sounds already pushed out no longer count.
size_t Audio::countOf(const std::string& clip) {
  size_t n = 0;
  for (const auto& s : soundRecord()) n += s.clip == clip;
  return n;
}

void Audio::record(PlayedSound sound) {
  // Asked first so the text is not built when the log would drop it.
  if (Debug::Keeps(LogChannel::Log)) Debug::Log(describe(sound));
  auto& r = soundRecord();
  // Makes room before adding, so the record never exceeds kKept.
  if (r.size() == kKept) r.pop_front();
  r.push_back(std::move(sound));
}

void Audio::resetStatics() { soundRecord().clear(); }

void AudioSource::Start() {
  if (playOnAwake) Play();
}

// Playing again restarts the time. A muted source is still recorded, with volume 0.
void AudioSource::Play() {
  if (!clip) return;
  startedAt_ = Time::time();
  Audio::record({clip->name(), transform().position(), mute ? 0.f : volume, loop, startedAt_});
}

// Negative means stopped, as 0 is a valid start time. The record keeps the sound.
void AudioSource::Stop() { startedAt_ = -1; }

// Leaves startedAt_ alone, so isPlaying does not notice it. Volume 0.5 with scale 0.5 is recorded
// as 0.25.
void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& one, float volumeScale) {
  if (!one) return;
  Audio::record({one->name(), transform().position(), mute ? 0.f : volume * volumeScale, false, Time::time()});
}

bool AudioSource::isPlaying() const {
  if (!clip || startedAt_ < 0) return false;
  // A clip of 2.5 seconds started at 10 plays until just before 12.5; a looping one until Stop.
  return loop || Time::time() - startedAt_ < clip->length();
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, glm::vec3 position, float volume) {
  if (clip) Audio::record({clip->name(), position, volume, false, Time::time()});
}

Component* AudioSource::FromScene(GameObject& object, const nlohmann::json& params) {
  auto* source = object.AddComponent<AudioSource>();
  // A "clip" that is not a string is ignored, whereas a string in place of a number below makes
  // value() throw.
  if (params.contains("clip") && params["clip"].is_string()) source->clip = AudioClip::Load(params["clip"].get<std::string>());
  source->volume = params.value("volume", 1.0f);
  source->mute = params.value("mute", false);
  source->loop = params.value("loop", false);
  source->playOnAwake = params.value("playOnAwake", false);
  return source;
}

}  // namespace lumivale::engine
