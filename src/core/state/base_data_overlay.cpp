// The scene-loading overlay of BaseData: a full-screen picture, the progress bar and its value,
// drawn while a scene load runs.

#include <string>

#include "core/loading/life.h"
#include "core/loading/loading_pictures.h"
#include "core/state/base_data.h"
#include "engine/immediate_gui.h"
#include "engine/screen.h"

namespace lumivale {
namespace {
constexpr glm::vec4 kTextColor{1.0f, 1.0f, 0.6156863f, 1.0f};

// An index past the end of the list gives a null picture, so a short list is no error.
std::shared_ptr<const engine::Texture2D> pictureAt(const std::vector<std::string>& names, size_t index) {
  return index < names.size() ? LoadingPictures::Get(names[index]) : nullptr;
}
}  // namespace

void BaseData::OnGUI() {
  // Progress 0 draws nothing; the overlay shows from 1 to 100 until the load is marked finished.
  if (progress < 1 || progress > 100 || isLoadScenceFinish) return;
  const int W = engine::Screen::width();
  const int H = engine::Screen::height();
  const float w = static_cast<float>(W);
  const float h = static_cast<float>(H);
  engine::GUIStyle full;
  if (imgNum >= 0) full.background = pictureAt(img, static_cast<size_t>(imgNum));
  engine::GUI::Label({0, 0, w, h}, "", full);

  const auto bar = pictureAt(animations, 0);
  const auto fill = pictureAt(animations, 1);
  // Both bar pictures take their height from the fill, so without a fill the bar has no height
  // either.
  const float h1 = fill ? static_cast<float>(fill->height()) : 0.0f;
  const float y = 0.9f * h - 0.1f * h1;
  engine::GUI::DrawTexture({0, y, w, h1}, bar);
  // Multiplying before dividing keeps the integer result useful: width 1280 at 33 gives 42240 /
  // 100 = 422 pixels, whereas progress / 100 alone would be 0 until the load reaches 100.
  engine::GUI::DrawTexture({0, y, static_cast<float>(W * progress / 100), h1}, fill);

  engine::GUIStyle text;
  text.fontSize = 20;
  text.alignment = engine::GUIAnchor::MiddleCenter;
  text.textColor = kTextColor;
  engine::GUI::Label({0.45f * w + 50, 0.9f * h - 5, 100, 100}, Life::kLoadingText, text);
  text.fontSize = 30;
  engine::GUI::Label({w - 100, 0.9f * h - 10, 100, 100}, std::to_string(progress) + "%", text);
}

}  // namespace lumivale
