/*
 * Lets an avatar speak by choosing the object a bubble follows and passing the text or face number
 * to the scene's bubble managers. A countdown in Update picks a line of its own at random, and
 * SaySomething restarts the same countdown, so a chat line from outside postpones the next own
 * one. Without a manager nothing is shown.
 */
#include "scene/decorations/say_random_things.h"

#include <random>

#include "core/log/log4u.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/decorations/face_speech.h"
#include "scene/decorations/speech_bubble.h"

namespace lumivale::TallmastDevelopment::Demos {

namespace {

using TallmastTools::UI::SpeechBubbleManager;

std::mt19937& random() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}

}  // namespace

// The mouth if one is set and still exists, otherwise the avatar's own object.
engine::GameObject& SayRandomThingsBehaviour::followed() const {
  if (engine::Transform* m = mouth.get()) return m->gameObject();
  return gameObject();
}

void SayRandomThingsBehaviour::SaySomething(const std::string& message, int colorType) {
  if (SpeechBubbleManager* manager = SpeechBubbleManager::Instance()) {
    // The lifetime of 0 selects the manager's default. The result is null when no bubble could be
    // made, so only real ones are logged.
    if (manager->AddSpeechBubble(followed(), message, manager->GetRandomSpeechbubbleType(), 0, colorType, glm::vec3(0.0f)))
      Log4U::LogDebug("bubble over", gameObject().name(), "colour", colorType, message);
  }
  timeToNextSpeak = timeBetweenSpeak;
}

void SayRandomThingsBehaviour::SaySomeFace(int faceStatus) {
  const bool hasMouth = mouth.get() != nullptr;
  // The 10 or 20 seconds are an upper limit, as the end of the face animation can remove the
  // bubble sooner. Faces leave the talk countdown untouched.
  if (FaceSpeechManager* manager = FaceSpeechManager::Instance())
    if (manager->AddFaceSpeechBubble(followed(), faceStatus, hasMouth ? 10.0f : 20.0f, faceOffset))
      Log4U::LogDebug("face over", gameObject().name(), faceStatus);
}

void SayRandomThingsBehaviour::Update() {
  timeToNextSpeak -= static_cast<float>(engine::Time::deltaTime());
  if (timeToNextSpeak > 0) return;
  if (doTalkOnYourOwn && !thingsToSay.empty()) {
    // Both bounds are inclusive, hence size - 1; the check for an empty list above keeps that from
    // wrapping around.
    std::uniform_int_distribution<size_t> pick(0, thingsToSay.size() - 1);
    SaySomething(thingsToSay[pick(random())], 0);
  }
  // Needed for avatars that do not talk on their own, whose countdown would otherwise stay
  // expired.
  timeToNextSpeak = timeBetweenSpeak;
}

void SayRandomThingsBehaviour::RegisterComponent() {
  engine::ComponentRegistry::Register("SayRandomThingsBehaviour",
                                      [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* s = go.AddComponent<SayRandomThingsBehaviour>();
    if (p.contains("doTalkOnYourOwn") && p["doTalkOnYourOwn"].is_boolean())
      s->doTalkOnYourOwn = p["doTalkOnYourOwn"].get<bool>();
    if (p.contains("timeBetweenSpeak") && p["timeBetweenSpeak"].is_number())
      s->timeBetweenSpeak = p["timeBetweenSpeak"].get<float>();
    if (p.contains("thingsToSay") && p["thingsToSay"].is_array()) {
      // A given list replaces the default line, and an empty one leaves the avatar with nothing to
      // say on its own.
      s->thingsToSay.clear();
      for (const auto& line : p["thingsToSay"])
        if (line.is_string()) s->thingsToSay.push_back(line.get<std::string>());
    }
    if (p.contains("mouth") && p["mouth"].is_string())
      if (engine::GameObject* m = go.FindChild(p["mouth"].get<std::string>())) s->mouth = &m->transform();
    s->faceOffset = AvatarDecorations::vec3Param(p, "faceOffset", s->faceOffset);
    return s;
  });
}

}  // namespace lumivale::TallmastDevelopment::Demos
