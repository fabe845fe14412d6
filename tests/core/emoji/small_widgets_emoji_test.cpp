// Emoji of the packaged atlas in the labels of the label toolkit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/emoji/default_emoji_provider.h"
#include "core/emoji/ui_atlas.h"
#include "core/emoji/ui_label_emojis.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/image_codec.h"
#include "ui/rect_transform.h"

namespace lumivale {
namespace {

namespace fs = std::filesystem;

// A blank picture is enough, since the tests look only at its size. The width tells one atlas from
// another.
std::shared_ptr<engine::Texture2D> picture(int width) { return engine::Texture2D::Create(width, 16); }

// Keeps the provider's order, so comparing the result checks the order of the codes as well as
// their presence.
std::vector<std::string> codes(EmojiProvider& provider) {
  std::vector<std::string> out;
  for (const EmojiVO& e : provider.GetAllEmojis()) out.push_back(e.symbol.sequence);
  return out;
}

// Gives each test an assets folder of its own that starts without an atlas. A test that wants the
// packaged one calls packageAtlas() before it first asks for the shared provider.
class EmojiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared provider outlives a single test. Dropping it here and in TearDown() keeps one
    // test's atlas from turning up in the next.
    DefaultEmojiProvider::ResetInstance();
    // The process id keeps test runs going on at the same time apart, and the removal clears what
    // an earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("lumivale_emoji_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Emojis");
    // Has to be read before the path is changed, or TearDown() would restore the temporary folder.
    previousAssets = engine::Application::dataPath();
    engine::Application::setDataPath(root.string());
  }
  void TearDown() override {
    DefaultEmojiProvider::ResetInstance();
    engine::Application::setDataPath(previousAssets);
    fs::remove_all(root);
  }
  // The packaged atlas: a 64 × 32 picture with three emoji.
  void packageAtlas() {
    platform::Image image{64, 32, std::vector<uint8_t>(64 * 32 * 4, 200)};
    const auto png = platform::encodePng(image).value();
    // Both files are written through temporary streams, which close at the end of their
    // statements, so the contents are on disk before an atlas is loaded.
    std::ofstream(root / "Emojis" / "zemojis.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The names are neither in numeric nor in alphabetical order, which lets a test tell the order
    // of the file from a sorted one.
    std::ofstream(root / "Emojis" / "zemojis.json") << R"({"picture": "zemojis.png", "sprites": [
        {"name": "998", "x": 0, "y": 0, "width": 32, "height": 32},
        {"name": "1", "x": 32, "y": 0, "width": 16, "height": 16},
        {"name": "12", "x": 48, "y": 0, "width": 16, "height": 16}]})";
  }

  engine::LogCapture log;
  fs::path root;
  std::string previousAssets;
};

TEST_F(EmojiTest, TheSharedProviderHasOneCodePerPictureOfThePackagedAtlas) {
  packageAtlas();
  auto provider = DefaultEmojiProvider::Instance();
  EXPECT_EQ(DefaultEmojiProvider::Instance(), provider);
  EXPECT_EQ(codes(*provider), (std::vector<std::string>{"[#998]", "[#1]", "[#12]"}));
  EXPECT_EQ(provider->GetAllEmojis()[0].symbol.spriteName, "998");
  // The argument plays no part here: a text without any code still gets true because the provider
  // has pictures. Without an atlas even a well-formed code gets false.
  EXPECT_TRUE(provider->HasEmojis("anything"));
  ASSERT_NE(provider->mainTexture(), nullptr);
  EXPECT_EQ(provider->mainTexture()->width(), 64);
  EXPECT_EQ(provider->mainTexture()->height(), 32);
}

TEST_F(EmojiTest, WithoutThePackagedAtlasThereAreNoEmoji) {
  auto provider = DefaultEmojiProvider::Instance();
  EXPECT_FALSE(provider->HasEmojis("[#998]"));
  EXPECT_EQ(provider->MatchEmoji("[#998]", 0, 6), std::nullopt);
  EXPECT_EQ(provider->mainTexture(), nullptr);
  // The missing atlas is reported by its path, while the calls above still answer with plain
  // "nothing" values.
  EXPECT_TRUE(log.contains("Emojis/zemojis"));

  // A broken description is no atlas either.
  std::ofstream(root / "Emojis" / "zemojis.json") << R"({"sprites": 3})";
  // The file is valid JSON, but its sprites are a number instead of a list. Loading gives null
  // rather than an atlas with no pictures.
  EXPECT_EQ(UIAtlas::Load("Emojis/zemojis"), nullptr);
}

TEST_F(EmojiTest, MatchingFindsACodeAtItsOffsetWhenItFits) {
  auto atlas = std::make_shared<UIAtlas>(picture(64), std::vector<UIAtlas::Sprite>{{"998", {}}, {"1", {}}, {"12", {}}});
  DefaultEmojiProvider provider(atlas);
  // Offsets in this text: "[#998]" starts at 1, "b" is at 7, "[#1]" starts at 8, "[#12]" at 12,
  // "[#7]" at 17, the loose "[#" at 21 and the last "[#1]" at 23. The whole is 27 characters long.
  const std::string text = "a[#998]b[#1][#12][#7][#[#1]";
  struct Case {
    int offset;
    int length;
    std::optional<std::string> code;
  };
  // The offset must be the exact start of a code, so 0 and 2 find nothing although a code starts
  // at 1. The length limits how many characters a match may use: "[#998]" needs six, so 6 finds it
  // and 5 does not.
  const Case cases[] = {
      {1, 100, "[#998]"}, {1, 6, "[#998]"}, {1, 5, std::nullopt},  // shorter than the code found there
      {0, 100, std::nullopt}, {2, 100, std::nullopt}, {8, 4, "[#1]"}, {12, 5, "[#12]"},
      {17, 4, std::nullopt},  // no such picture
      {23, 4, "[#1]"},        // after a "[#" that starts no code
      {1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    auto found = provider.MatchEmoji(text, c.offset, c.length);
    // The symbol is reduced to its code, or to nothing, so that hits and misses go through the
    // same comparison.
    EXPECT_EQ(found ? std::optional(found->sequence) : std::nullopt, c.code) << c.offset << "/" << c.length;
  }
  EXPECT_EQ(provider.MatchEmoji("", 0, 5), std::nullopt);
  // The two-argument form reaches to the end of the text.
  EXPECT_EQ(provider.MatchEmoji(std::optional<std::string_view>(text), 8)->spriteName, "1");
  EXPECT_EQ(provider.MatchEmoji(std::optional<std::string_view>(), 0), std::nullopt);
  EXPECT_EQ(provider.MatchEmoji(std::optional<std::string_view>(""), 0), std::nullopt);
  // Offset 40 lies beyond the 27 characters and counts as no match, the same as an absent or empty
  // text.
  EXPECT_EQ(provider.MatchEmoji(std::optional<std::string_view>(text), 40), std::nullopt);
}

TEST_F(EmojiTest, TheProviderFollowsTheAtlasThroughChangesAndReplacement) {
  auto atlas = std::make_shared<UIAtlas>(picture(64), std::vector<UIAtlas::Sprite>{{"998", {}}});
  DefaultEmojiProvider provider(atlas);
  const std::string text = "[#998][#5]";
  // Reads the text once with the first atlas, so that the checks below would notice an answer kept
  // from this call.
  EXPECT_TRUE(provider.MatchEmoji(text, 0, 10));
  // Only the atlas is changed and no call goes to the provider, yet both its list of codes and its
  // answer for a known text must follow.
  atlas->setSpriteList({{"5", {}}});
  EXPECT_EQ(codes(provider), (std::vector<std::string>{"[#5]"}));
  EXPECT_FALSE(provider.MatchEmoji(text, 0, 10));  // the same text is read again
  EXPECT_TRUE(provider.MatchEmoji(text, 6, 4));

  auto other = std::make_shared<UIAtlas>(picture(128), std::vector<UIAtlas::Sprite>{{"7", {}}, {"998", {}}});
  atlas->setReplacement(other);
  // A replacement takes over completely, list and picture: "[#5]" is gone, and "[#998]" is back
  // because the other atlas has it.
  EXPECT_EQ(codes(provider), (std::vector<std::string>{"[#7]", "[#998]"}));
  EXPECT_EQ(provider.mainTexture()->width(), 128);
  // A replacement that leads back is refused.
  other->setReplacement(atlas);
  // Accepting it would close a ring between the two atlases, and following replacements would
  // never end. The refusal leaves the first link in place, so the first atlas still shows the
  // picture 128 wide.
  EXPECT_EQ(other->replacement(), nullptr);
  EXPECT_EQ(atlas->texture()->width(), 128);
  EXPECT_TRUE(log.contains("leads back"));
}

TEST_F(EmojiTest, AProviderWithoutAPictureOfItsOwnSaysSo) {
  struct Bare : EmojiProvider {
    bool HasEmojis(std::string_view) override { return false; }
    using EmojiProvider::MatchEmoji;
    // Overriding this form hides the base class's other overloads of the name; the using line
    // brings them back into view.
    std::optional<ui::LabelSymbol> MatchEmoji(std::string_view, int, int) override { return std::nullopt; }
    std::vector<EmojiVO> GetAllEmojis() override { return {}; }
  } bare;
  // An exception rather than null, because null already means that a provider has no picture at
  // the moment, as the shared one does without its atlas.
  EXPECT_THROW(bare.mainTexture(), std::logic_error);
}

TEST_F(EmojiTest, ALabelWithEmojiDrawsTheirPicturesOnItsEmojiTexture) {
  packageAtlas();
  engine::Engine engine;
  engine::GameObject* plate = engine::GameObject::Create("NamePlate");
  // Set explicitly so that the check further down shows the emoji texture taking over the label's
  // pivot.
  ui::RectTransform::Of(*plate).setPivot({0, 1});
  ui::RectTransform::Of(*plate).setSizeDelta({300, 40});
  auto* label = plate->AddComponent<ui::UILabel>();
  auto* emojis = plate->AddComponent<UILabelEmojis>();
  label->setText("[ff0000]小明[-][#998]你好[#12]");
  // Two frames leave time for the label to take in its new text and for the emoji component, which
  // works in the late update, to follow.
  engine.stepFrames(2);
  EXPECT_EQ(emojis->emojiProvider(), nullptr);  // off: no provider, no emoji texture
  EXPECT_EQ(emojis->emojiTexture(), nullptr);

  label->setUseEmojis(true);
  engine.stepFrames(2);
  EXPECT_EQ(emojis->emojiProvider(), DefaultEmojiProvider::Instance());
  // Listed in the order of the text, and only pictures it uses: "1" is in the atlas but not drawn.
  EXPECT_EQ(emojis->drawnEmojis(), (std::vector<std::string>{"998", "12"}));
  EXPECT_TRUE(emojis->hasEmojis());
  ui::RawImage* texture = emojis->emojiTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->gameObject().name(), "Emoji Texture");
  EXPECT_EQ(texture->gameObject().parent(), plate);
  EXPECT_EQ(texture->texture, DefaultEmojiProvider::Instance()->mainTexture());
  // The raw image, the label and the provider all have to refer to the same picture.
  EXPECT_EQ(label->emojiTexture, texture->texture);
  const ui::RectTransform& rt = ui::RectTransform::Of(texture->gameObject());
  EXPECT_EQ(rt.pivot(), glm::vec2(0, 1));
  EXPECT_EQ(rt.worldRect(), ui::RectTransform::Of(*plate).worldRect());

  // The label's own provider comes first.
  auto own = std::make_shared<DefaultEmojiProvider>(
      std::make_shared<UIAtlas>(picture(8), std::vector<UIAtlas::Sprite>{{"12", {}}}));
  // This atlas knows only "12", so "[#998]" in the unchanged text is no longer an emoji.
  label->setEmojiProvider(own);
  engine.stepFrames(2);
  EXPECT_EQ(emojis->drawnEmojis(), (std::vector<std::string>{"12"}));
  // Read through the pointer taken earlier: the same child object is kept and only its picture is
  // exchanged.
  EXPECT_EQ(texture->texture->width(), 8);

  label->setUseEmojis(false);
  engine.stepFrames(2);
  EXPECT_FALSE(emojis->hasEmojis());
  // Switching emoji off hides the child and does not destroy it, which is why the earlier pointer
  // can still be used.
  EXPECT_FALSE(texture->gameObject().activeSelf());
}

TEST_F(EmojiTest, AQuietLabelsEmojiStillFollowTheirAtlasReplacement) {
  packageAtlas();
  engine::Engine engine;
  engine::GameObject* plate = engine::GameObject::Create("NamePlate");
  auto* label = plate->AddComponent<ui::UILabel>();
  auto* emojis = plate->AddComponent<UILabelEmojis>();
  auto atlas = std::make_shared<UIAtlas>(picture(8), std::vector<UIAtlas::Sprite>{{"12", {}}});
  // A provider of its own, so the test can hold the atlas and change it without touching the
  // packaged one.
  label->setEmojiProvider(std::make_shared<DefaultEmojiProvider>(atlas));
  label->setUseEmojis(true);
  label->setText("[#12]");
  engine.stepFrames(2);
  ASSERT_NE(emojis->emojiTexture(), nullptr);
  EXPECT_EQ(emojis->emojiTexture()->texture->width(), 8);

  // Frames where nothing changes, then only the atlas is replaced: the label is not touched.
  engine.stepFrames(3);
  atlas->setReplacement(std::make_shared<UIAtlas>(picture(128), std::vector<UIAtlas::Sprite>{{"12", {}}}));
  engine.stepFrames(2);
  EXPECT_EQ(emojis->emojiTexture()->texture->width(), 128);
  // The label has its own reference to the picture. It has to move together with the raw image's,
  // or the label would keep the old one.
  EXPECT_EQ(label->emojiTexture, emojis->emojiTexture()->texture);
}

TEST_F(EmojiTest, QuietEmojiSleepAndWakeForTheirLabelAndForALabelThatComesLater) {
  packageAtlas();
  engine::Engine engine;
  engine::GameObject* plate = engine::GameObject::Create("NamePlate");
  auto* emojis = plate->AddComponent<UILabelEmojis>();  // before its label
  engine.stepFrames(2);
  // Without a label there is nothing to follow, so the component stops its late updates. Adding a
  // label must wake it, as the next step checks.
  EXPECT_TRUE(emojis->lateUpdateAsleep());

  auto* label = plate->AddComponent<ui::UILabel>();
  label->setUseEmojis(true);
  label->setText("[#998]");
  engine.stepFrames(2);
  EXPECT_EQ(emojis->drawnEmojis(), (std::vector<std::string>{"998"}));
  // Asleep again once the emoji are drawn; a change of the label has to bring it back.
  EXPECT_TRUE(emojis->lateUpdateAsleep());

  // Many quiet frames, then the label alone changes.
  engine.stepFrames(30);
  label->setText("[#12][#1]");
  engine.stepFrames(2);
  EXPECT_EQ(emojis->drawnEmojis(), (std::vector<std::string>{"12", "1"}));

  // Another label changing elsewhere leaves this one asleep.
  engine::GameObject::Create("Other")->AddComponent<ui::UILabel>()->setText("x");
  engine.stepFrames(2);
  // Waking is tied to the component's own label, so a busy label elsewhere costs this one no late
  // updates.
  EXPECT_TRUE(emojis->lateUpdateAsleep());
}

TEST_F(EmojiTest, ACopiedLabelsEmojiFollowTheCopysOwnLabelAndTexture) {
  packageAtlas();
  engine::Engine engine;
  engine::GameObject* plate = engine::GameObject::Create("NamePlate");
  auto* label = plate->AddComponent<ui::UILabel>();
  auto* emojis = plate->AddComponent<UILabelEmojis>();
  label->setUseEmojis(true);
  label->setText("[#998]");
  engine.stepFrames(2);
  // The texture has to exist before the copy is made, so that the copy starts from an object that
  // already has a texture child.
  ASSERT_NE(emojis->emojiTexture(), nullptr);

  engine::GameObject* copy = engine::GameObject::Instantiate(*plate);
  auto* copyLabel = copy->GetComponent<ui::UILabel>();
  auto* copyEmojis = copy->GetComponent<UILabelEmojis>();
  copyLabel->setText("[#12][#1]");
  engine.stepFrames(2);
  EXPECT_EQ(copyEmojis->drawnEmojis(), (std::vector<std::string>{"12", "1"}));
  ASSERT_NE(copyEmojis->emojiTexture(), nullptr);
  // The parent tells whose texture this is: a reference carried over from the original would lead
  // to the first plate.
  EXPECT_EQ(copyEmojis->emojiTexture()->gameObject().parent(), copy);
  EXPECT_EQ(emojis->drawnEmojis(), (std::vector<std::string>{"998"}));

  // Text without emoji hides the copy's picture only.
  copyLabel->setText("plain");
  engine.stepFrames(2);
  EXPECT_FALSE(copyEmojis->emojiTexture()->gameObject().activeSelf());
  EXPECT_TRUE(emojis->emojiTexture()->gameObject().activeSelf());

  // A label that replaces a removed one is found.
  engine::GameObject::Destroy(copyLabel);
  // Gives the removal a frame to take effect before the new label is added.
  engine.stepFrames(1);
  auto* replacement = copy->AddComponent<ui::UILabel>();
  // A new label starts with emoji off, so the replacement has to switch them on itself.
  replacement->setUseEmojis(true);
  replacement->setText("[#1]");
  engine.stepFrames(2);
  EXPECT_EQ(copyEmojis->drawnEmojis(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(replacement->emojiTexture, DefaultEmojiProvider::Instance()->mainTexture());
}

}  // namespace
}  // namespace lumivale
