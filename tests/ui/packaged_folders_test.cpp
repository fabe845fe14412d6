// A whole packaged folder of pictures or clips loaded by name, as the table games load their tile
// faces and sounds: every file of the kind directly in the folder, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/resources.h"
#include "ui/sprite.h"

namespace lumivale::ui {
namespace {

namespace fs = std::filesystem;

// The fixture builds a small data folder of its own, points the engine at it and puts the old path
// back afterwards. Real packaged files are copied in under chosen names, so the expected counts
// depend on this folder alone.
class PackagedFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = engine::Application::dataPath();
    root_ = fs::temp_directory_path() / ("lumivale-folders-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart. A folder left over from an earlier run with the
    // same id has to go first, because copy_file throws when its target exists.
    fs::remove_all(root_);
    const fs::path packaged = fs::path(ClientSettings{}.assetsFolder) / "Resources";
    const fs::path pics = root_ / "Resources" / "Pics", clips = root_ / "Resources" / "Clips";
    fs::create_directories(pics / "inner");
    fs::create_directories(clips);
    fs::copy_file(packaged / "ItemSprites" / "alpha0.png", pics / "b_2.png");
    fs::copy_file(packaged / "ItemSprites" / "alpha0.png", pics / "a_1.png");
    fs::copy_file(packaged / "ItemSprites" / "alpha0.png", pics / "inner" / "deeper.png");
    std::ofstream(pics / "notes.txt") << "not a picture";
    // The extension is right but the content does not decode, so this file passes a filter on
    // names and fails only at loading.
    std::ofstream(pics / "broken.png") << "not a picture either";
    fs::copy_file(packaged / "Sound" / "Fish" / "haveFish.wav", clips / "bg-music.wav");
    fs::copy_file(packaged / "Sound" / "Fish" / "haveFish.wav", clips / "out_card.wav");
    fs::copy_file(packaged / "ItemSprites" / "alpha0.png", clips / "cover.png");
    engine::Application::setDataPath(root_.string());
  }
  void TearDown() override {
    engine::Application::setDataPath(before_);
    engine::Resources::resetStatics();
    engine::AudioClip::resetStatics();
    fs::remove_all(root_);
  }
  engine::LogCapture log;
  fs::path root_;
  std::string before_;
};

TEST_F(PackagedFoldersTest, EveryPictureOrClipDirectlyInTheFolderLoadsUnderItsName) {
  const auto sprites = Sprite::LoadFolder("Pics");
  ASSERT_EQ(sprites.size(), 2u) << "a text, a broken picture and a subfolder's picture are left out";
  for (const char* name : {"a_1", "b_2"}) {
    auto it = sprites.find(name);
    ASSERT_NE(it, sprites.end()) << name;
    ASSERT_NE(it->second, nullptr);
    EXPECT_EQ(it->second->name, name);
    ASSERT_NE(it->second->texture(), nullptr);
    EXPECT_GT(it->second->rect().width, 0);
  }
  EXPECT_EQ(log.count("broken"), 1u) << "the broken picture is named";

  const auto clips = engine::AudioClip::LoadFolder("Clips");
  ASSERT_EQ(clips.size(), 2u);
  ASSERT_TRUE(clips.contains("bg-music") && clips.contains("out_card"));
  EXPECT_NEAR(clips.at("bg-music")->length(), 0.6, 1e-3);
  // Comparing the pointers shows that LoadFolder and Load hand out one shared object for the same
  // path.
  EXPECT_EQ(clips.at("out_card"), engine::AudioClip::Load("Clips/out_card")) << "the clips are the loaded ones";

  EXPECT_TRUE(Sprite::LoadFolder("Missing").empty());
  EXPECT_TRUE(engine::AudioClip::LoadFolder("Pics").empty());
  // NamesIn goes by extension alone: broken.png is listed although it cannot load, while the
  // picture in the subfolder is not. The names come sorted and without extensions, though b_2 was
  // created before a_1.
  EXPECT_EQ(engine::Resources::NamesIn("Pics", {".png", ".txt"}),
            (std::vector<std::string>{"a_1", "b_2", "broken", "notes"}));
}

}  // namespace
}  // namespace lumivale::ui
