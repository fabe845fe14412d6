/*
 * Prepares the activity tests: on top of the web client fixture it attaches the popup openers to
 * one object by their registered names, and it makes small one-coloured PNG pictures.
 */
#include "farm/activities/activity_fixture.h"

#include "engine/component_registry.h"
#include "platform/image_codec.h"

namespace lumivale::testing {

void ActivityFixture::SetUp() {
  WebClientFixture::SetUp();
  auto* openers = engine::GameObject::Create("ActivityOpeners");
  // The openers are created by name, as a scene would do it, so a type missing from the registry
  // fails here with its name.
  for (const char* type : {"ChestBoxValidOpener", "FishGameBeginOpener", "FishGameChoseOpener", "FishGameBuyOpener",
                           "FishStatuOpener", "FishTipOpener", "FishGetTipOpener", "FishGameManagerOpener",
                           "FishGameExploreOpener", "TreasureNpcOpener", "TreasureBoxOpener",
                           "TurnTableSettingOperner", "TurnTableOperner", "GridMiningTipOpener",
                           "GridMiningWorkingOpener", "WashNPCGridOpener", "WashListGridOpener", "WashMyOrderGridOpener",
                           "WashWorkGridOpener", "LBNpcPanelOpener", "MoneyTreePanelOpener"})
    EXPECT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
  engine.step(kFrame);
}

platform::Bytes ActivityFixture::png(int width, int height, uint8_t red) {
  platform::Image image{width, height, {}};
  // Adds four bytes for each pixel, so a 2 x 1 picture has 8. Only red varies, which lets a test
  // tell pictures apart.
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {red, 40, 40, 255});
  return platform::encodePng(image).value();
}

}  // namespace lumivale::testing
