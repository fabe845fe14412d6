#include <gtest/gtest.h>

#include "core/services/client_settings.h"
#include "core/emoji/ui_atlas.h"
#include "engine/application.h"

namespace lumivale {
namespace {

// The labels' emoji come from this packaged atlas; a broken file would leave every "[#n]" blank.
TEST(EmojiAtlasAssetTest, PackagedAtlasLoadsWithItsPictures) {
  engine::Application::setDataPath(ClientSettings::defaultAssetsFolder());
  auto atlas = UIAtlas::Load("Emojis/zemojis");
  engine::Application::setDataPath("assets");
  ASSERT_NE(atlas, nullptr);
  ASSERT_NE(atlas->texture(), nullptr);
  EXPECT_EQ(atlas->spriteList().size(), 16u);
  const UIAtlas::Sprite* first = atlas->GetSprite("1");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->rect.width, 32.0f);
  EXPECT_EQ(atlas->GetSprite("17"), nullptr);
}

}  // namespace
}  // namespace lumivale
