// The farm's packaged pictures are the ones its tool draws, and every picture the farm names is
// among them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "core/services/client_settings.h"
#include "farm_pictures.h"
#include "platform/byte_reader.h"
#include "platform/image_codec.h"

namespace lumivale {
namespace {

TEST(FarmPicturesTest, ThePackagedFilesAreWhatTheToolDrawsAndHoldEveryPictureTheFarmNames) {
  std::set<std::string> drawn;
  for (const auto& picture : tools::DrawFarmPictures()) {
    drawn.insert(picture.name);
    // The pixels, not the bytes: another encoder's file of the same picture is the same picture.
    std::ifstream in(ClientSettings::defaultAssetsFolder() + "/Resources/" + picture.name + ".png", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    const auto packaged = platform::decodeImage(platform::asBytes(file));
    ASSERT_TRUE(packaged) << picture.name << ": run lumivale-farm-sprites assets/Resources";
    EXPECT_EQ(packaged->width, picture.image.width) << picture.name;
    EXPECT_EQ(packaged->height, picture.image.height) << picture.name;
    EXPECT_TRUE(packaged->rgba == picture.image.rgba) << picture.name << ": run lumivale-farm-sprites assets/Resources";
  }
  for (const char* name : {"Farm/Land/farm_01", "Farm/Land/farm_02", "Farm/Land/farm_03", "Farm/Land/farm_04",
                           "Farm/Plant/zhongzi", "Farm/Plant/farm_dead", "Farm/Plant/farm_kuangjian", "Farm/Plant/grass",
                           "Farm/Anim/water", "Farm/Anim/weed", "Farm/Anim/disinsect", "Farm/Anim/plough",
                           "Farm/Anim/speed", "Farm/Anim/harvest", "Farm/Anim/insect", "Farm/Anim/ripe",
                           "Farm/fengche", "Farm/field"})
    EXPECT_TRUE(drawn.contains(name)) << name;
  for (const char* crop : {"baicai", "luobo", "xigua", "caomei", "nangua"})
    for (const char* stage : {"/01", "/02", "/03", "/04", "/05"})
      EXPECT_TRUE(drawn.contains(std::string("Farm/Plant/") + crop + stage)) << crop << stage;
}

}  // namespace
}  // namespace lumivale
