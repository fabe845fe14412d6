#pragma once
// Chat bubbles over the avatars. One scene-wide manager hands out bubbles by bubble type and
// reuses them: a type's bubbles queue oldest first, and the oldest is taken again once it has
// expired; otherwise a new one joins the pool. A bubble shows its text on the picture of the
// speaker's chat-box colour, follows its point, faces the camera, fades its text over its last
// second and expires on unscaled time (bubbles run out also while the game is paused).

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "ui/color.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::TallmastTools::UI {

class SpeechBubbleBehaviour;

class SpeechBubbleManager : public engine::Behaviour {
 public:
  enum class SpeechbubbleType { NORMAL = 0, SERIOUS = 1, ANGRY = 2, THINKING = 3 };
  struct SpeechBubblePrefab {
    SpeechbubbleType type = SpeechbubbleType::NORMAL;
    std::string prefab;  // packaged template of the bubble
  };

  ui::Color _defaultColor = ui::Color::White();
  float _defaultTimeToLive = 1;
  bool _is2D = true;
  float _sizeMultiplier = 1;
  bool _isSingleton = true;
  std::vector<SpeechBubblePrefab> _prefabs;
  std::map<SpeechbubbleType, std::string> _prefabsDict;
  std::map<SpeechbubbleType, std::deque<engine::Ref<SpeechBubbleBehaviour>>> _speechBubbleQueueDict;
  engine::Ref<engine::Camera> _cam;

  static SpeechBubbleManager* Instance() { return instance_.get(); }

  // A lifetime of exactly 0 takes `_defaultTimeToLive`.
  SpeechBubbleBehaviour* AddSpeechBubble(engine::GameObject& objectToFollow, const std::string& text,
                                         SpeechbubbleType type, float timeToLive, int colorType, glm::vec3 offset);
  SpeechbubbleType GetRandomSpeechbubbleType();
  // The type -> template map and one empty queue per listed type, from `_prefabs`.
  void RebuildTables();

  static void RegisterComponent();
  static void ResetInstance() { instance_ = nullptr; }

 protected:
  void Awake() override;

 private:
  SpeechBubbleBehaviour* GetBubble(SpeechbubbleType type);
  static inline engine::Ref<SpeechBubbleManager> instance_;
  int sortingOrder_ = 0;
};

class SpeechBubbleBehaviour : public engine::Behaviour {
 public:
  enum class ColorType { WHITE = 0, ORANGE = 1, GREEN = 2, BLUE = 3, DEONGAREE = 4, PURPLE = 5, YELLOW = 6, PINK = 7 };
  struct ColorTypeImage {
    ColorType type = ColorType::WHITE;
    std::shared_ptr<ui::Sprite> colorImage;
  };

  float _timeToLive = 1;
  engine::Ref<engine::GameObject> _objectToFollow;
  glm::vec3 _offset{0.0f};
  engine::Ref<ui::Text> _text;
  engine::Ref<ui::Image> _image;
  std::vector<ColorTypeImage> _colorTypes;
  int _iteration = 0;
  engine::Ref<engine::Camera> _cam;
  std::map<ColorType, std::shared_ptr<ui::Sprite>> _imageColorDict;

  void Setup(engine::GameObject& objectToFollow, glm::vec3 offset, const std::string& text, float timeToLive,
             int colorType, engine::Camera* cam);
  void UpdateText(const std::string& text, float newTimeToLive);

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void follow();
};

}  // namespace lumivale::TallmastTools::UI
