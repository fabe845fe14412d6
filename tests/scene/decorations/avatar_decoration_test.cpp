// The decorations of the avatars: plates with their texts, honour light and placement; status
// icons, shadow and dress effects; chat bubbles with their pool; the bubble layout.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/material.h"
#include "engine/skinned_mesh_renderer.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/decorations/effect_show_manager.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/ratio_layout_fitter.h"
#include "scene/players/singleton_common.h"
#include "scene/decorations/speech_bubble.h"
#include "scene/decorations/status_bar.h"
#include "scene/decorations/title_bar.h"
#include "support/client_statics.h"
#include "ui/canvas.h"
#include "ui/ui_label.h"

namespace lumivale {
namespace {

using engine::GameObject;
using TallmastTools::UI::RatioLayoutFitter;
using TallmastTools::UI::SpeechBubbleBehaviour;
using TallmastTools::UI::SpeechBubbleManager;

constexpr double kFrame = 1.0 / 60;

// The printed text without the zero-width spaces that keep a user's "[" from opening a code.
std::string visible(const std::string& printed) {
  // The zero-width space is one character but three bytes in UTF-8, so each hit is erased as three
  // bytes. The search starts over after each erase and ends once none is left; a text without any
  // comes back unchanged.
  std::string out = printed;
  for (size_t at; (at = out.find("\u200B")) != std::string::npos;) out.erase(at, 3);
  return out;
}

// Fixture that keeps an engine and a main camera for the length of one test. The tests build
// avatars with figure(), add the decoration in question, change fields of the avatar's record, and
// step the engine before they look at what the decoration made or wrote.
class AvatarDecorationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset here and again in TearDown, so that a test neither inherits the client's static state
    // nor leaves its own behind.
    testing::resetClientStatics();
    // The plates' labels draw from the packaged emoji atlas.
    engine::Application::setDataPath(ClientSettings::defaultAssetsFolder());
    AvatarDecorations::registerAll();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 5, -10});
    // The quaternion takes radians, hence the conversion. The tilt of 20 and turn of 10 degrees
    // matter: with an unturned camera a plate that never faced it would pass, and so would an
    // in-asset plate that copied the pitch instead of staying upright.
    cam->transform().setRotation(glm::quat(glm::radians(glm::vec3(20, 10, 0))));
    camera = cam->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    testing::resetClientStatics();
    engine::Application::setDataPath("assets");
  }

  // Makes an avatar with a record but no decorations; each test adds the ones it needs. The id
  // must not be 0 unless the test is about a figure of no user, because such a figure gets no
  // plate.
  GameObject* figure(const std::string& nickname, int id = 2000005) {
    GameObject* go = GameObject::Create(nickname);
    auto* pp = go->AddComponent<PlayerProperty>();
    pp->user_id = id;
    pp->nickname = nickname;
    pp->sex = 1;
    return go;
  }
  // The layout the tests rely on: a plate's first child is its board, whose children are the name
  // (0), the honour (1) and the family (2). Under the honour, child 0 carries the PlateTexture and
  // child 1 is the glow.
  static GameObject* board(const engine::Ref<GameObject>& plate) { return plate->child(0); }
  static ui::UILabel* labelOf(const engine::Ref<GameObject>& plate, size_t i) {
    return board(plate)->child(i)->GetComponent<ui::UILabel>();
  }

  engine::Engine engine;
  engine::Camera* camera = nullptr;
};

TEST_F(AvatarDecorationTest, PlateTextsFollowTheRecord) {
  // The first row puts every part together: special 5 gives "[#5]", vip 2 gives "[#998]" and the
  // red, then come the signature in its brackets and the name. Vip 3 gives "[#999]", while vip 1
  // adds no mark and keeps the colour of the sex. An empty gang name leaves the family text empty,
  // without "<>".
  struct Case {
    int sex, vip, special;
    const char* sign;
    const char* gang;
    const char* name;
    const char* family;
  } cases[] = {
      {1, 2, 5, "S", "", "[#5][#998][ff0000]『S』Name[-]", ""},
      {0, 3, 0, "", "Fam", "[#999][ff0000]Name[-]", "[FFFF00]<Fam>[-]"},
      {1, 1, 0, "", "", "[00ccff]Name[-]", ""},
      {0, 0, 0, "", "", "[ff99ff]Name[-]", ""},
  };
  for (const auto& c : cases) {
    GameObject* go = figure("Name");
    auto* pp = go->GetComponent<PlayerProperty>();
    pp->sex = c.sex;
    pp->vip_type = c.vip;
    pp->special_type = c.special;
    pp->sign = c.sign;
    pp->gang_name = c.gang;
    auto* bar = go->AddComponent<TitleBar>();
    engine.step(kFrame);
    ASSERT_TRUE(bar->titleGo);
    EXPECT_EQ(labelOf(bar->titleGo, 0)->text(), c.name);
    EXPECT_EQ(labelOf(bar->titleGo, 2)->text(), c.family);
    // Copied out before the avatar is destroyed, since the bar goes with it and could no longer be
    // asked. The copy then tells whether the plate went too.
    const engine::Ref<GameObject> plate = bar->titleGo;
    GameObject::Destroy(go);
    engine.step(kFrame);
    EXPECT_FALSE(plate.alive());
  }
}

TEST_F(AvatarDecorationTest, APlateIsDrawnOverItsAvatarInItsColourWithItsEmojiPictures) {
  // Looking straight at the plate's place, 2.1 above the figure.
  camera->transform().setPosition({0, 2.1f, -2});
  // The identity rotation (w comes first) looks along +z, from z = -2 to the plate at z = 0, so
  // the name lands in the middle of the picture.
  camera->transform().setRotation(glm::quat(1, 0, 0, 0));
  camera->backgroundColor = {0, 0, 0, 1};
  camera->targetTexture = engine::RenderTexture::Create(256, 256, 24);
  GameObject* girl = figure("小红");
  auto* pp = girl->GetComponent<PlayerProperty>();
  pp->sex = 0;
  pp->honor = 5;
  girl->AddComponent<TitleBar>();
  engine.stepFrames(3);
  // Renders afresh on each call and counts rows y0 up to but not including y1. The colour ff99ff
  // is 255, 153, 255 and falls in the first count; anything else brighter than a sum of 60 goes to
  // the second, and the black background to neither.
  const auto pinkAndOther = [&](int y0, int y1) {
    const auto picture = camera->Render();
    std::pair<int, int> counts{0, 0};
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 256; ++x) {
        const engine::Color32 c = picture->GetPixel(x, y);
        if (c.r > 200 && c.g > 120 && c.g < 190 && c.b > 200) ++counts.first;  // the girls' "[ff99ff]"
        else if (c.r + c.g + c.b > 60) ++counts.second;
      }
    return counts;
  };
  // The name, 22 pixels of the plate high (about 24 of the picture), in the middle; the honour's
  // picture 28 above it.
  const auto name = pinkAndOther(116, 140), above = pinkAndOther(146, 172);
  // The name's band, rows 116 to 139, is centred on 128, the middle of 256. At 24 picture rows for
  // 22 plate pixels, 28 pixels up are about 30.5 rows, which puts the honour's centre near 158.5,
  // the middle of rows 146 to 171.
  EXPECT_GT(name.first, 40) << "the nickname in the sex's colour";
  EXPECT_GT(above.second, 60) << "the honour's emoji picture";
  EXPECT_EQ(above.first, 0);
  // The picture is taken without stepping the engine in between, because the next frame would show
  // a single plate again.
  girl->GetComponent<TitleBar>()->showOrNot(false);
  EXPECT_EQ(pinkAndOther(0, 256), (std::pair<int, int>{0, 0})) << "a hidden plate draws nothing";
}

TEST_F(AvatarDecorationTest, ANameOrSignatureShowsAsTypedAndForgesNoMarkOrColour) {
  // The nickname, signature and gang name all hold text that would be a mark, a colour or a
  // closing code if it were read as one.
  GameObject* go = figure("[#998][ff0000]King[-]");
  go->GetComponent<PlayerProperty>()->sign = "[-][#5]";
  go->GetComponent<PlayerProperty>()->gang_name = "A]B[-]";
  auto* bar = go->AddComponent<TitleBar>();
  engine.stepFrames(2);  // the plate, then its labels' emoji
  ui::UILabel* name = labelOf(bar->titleGo, 0);
  EXPECT_EQ(visible(name->printedText()), "『[-][#5]』[#998][ff0000]King[-]");
  ASSERT_FALSE(name->runs().empty());
  // A "[#998]" taken as a mark would give a run that is not text, and a "[ff0000]" taken as a code
  // would give a second colour. So each run has to be text in the one colour the bar itself chose
  // for sex 1.
  for (const auto& run : name->runs()) {
    EXPECT_EQ(run.kind, ui::LabelRun::Kind::Text);
    EXPECT_EQ(run.color, ui::Color::FromHex("00ccff")->WithAlpha(1));
  }
  EXPECT_EQ(visible(labelOf(bar->titleGo, 2)->printedText()), "<A]B[-]>");
}

TEST_F(AvatarDecorationTest, HonoursFrom1000To1999FlowWithLight) {
  // The rows stand on both sides of each bound: 999 and 1000, 1999 and 2000. Honour 0 writes an
  // empty text rather than "[#0]".
  const struct {
    int honor;
    const char* text;
    bool flowing;
  } cases[] = {{0, "", false}, {999, "[#999]", false}, {1000, "[#1000]", true}, {1999, "[#1999]", true}, {2000, "[#2000]", false}};
  GameObject* go = figure("Hon");
  auto* bar = go->AddComponent<TitleBar>();
  engine.step(kFrame);
  // One plate goes through all the rows, so the step from 1999 to 2000 also checks that the glow
  // is switched off and the material taken away again.
  for (const auto& c : cases) {
    go->GetComponent<PlayerProperty>()->honor = c.honor;
    engine.step(kFrame);
    GameObject* honor = board(bar->titleGo)->child(1);
    EXPECT_EQ(honor->GetComponent<ui::UILabel>()->text(), c.text) << c.honor;
    EXPECT_TRUE(honor->GetComponent<ui::UILabel>()->useEmojis());
    EXPECT_EQ(honor->child(1)->activeSelf(), c.flowing) << c.honor;
    EXPECT_EQ(honor->child(0)->GetComponent<PlateTexture>()->material != nullptr, c.flowing) << c.honor;
  }
}

TEST_F(AvatarDecorationTest, APlateWritesItsTextsAgainOnlyWhenTheRecordOrTheLabelsChanged) {
  GameObject* go = figure("Name");
  auto* pp = go->GetComponent<PlayerProperty>();
  auto* bar = go->AddComponent<TitleBar>();
  engine.stepFrames(2);  // the plate, then its labels' emoji
  ui::UILabel* name = labelOf(bar->titleGo, 0);
  ui::UILabel* family = labelOf(bar->titleGo, 2);
  // Taken only after the plate and its emoji have settled, or their own first writes would count
  // as changes. A comparison of texts would not do here, since writing the same text again leaves
  // it equal.
  const int written = name->changeCount();
  engine.stepFrames(3);
  EXPECT_EQ(name->changeCount(), written);
  // Whatever else writes on the plate is put right on the next frame, as are its icon and glow.
  name->setText("x");
  family->setText("y");
  GameObject* honor = board(bar->titleGo)->child(1);
  // The honour is 0 here, so the glow has to be off; switching it on by hand imitates a foreign
  // change to a switch rather than to a text.
  honor->child(1)->SetActive(true);
  engine.step(kFrame);
  EXPECT_EQ(name->text(), "[00ccff]Name[-]");
  EXPECT_EQ(family->text(), "");
  EXPECT_FALSE(honor->child(1)->activeSelf());
  // A field of the record changed in place.
  pp->nickname = "Nom";
  engine.step(kFrame);
  EXPECT_EQ(name->text(), "[00ccff]Nom[-]");
  pp->gang_name = "Fam";
  engine.step(kFrame);
  EXPECT_EQ(family->text(), "[FFFF00]<Fam>[-]");

  // The in-asset plate alike.
  GameObject* plate = GameObject::Create("plate", GameObject::Create("holder", go));
  // The record sits two levels above the plate, on the holder's parent. This board has a name
  // label and nothing else, so the component must also manage without an honour label.
  GameObject* boardGo = GameObject::Create("board", plate);
  auto* inAsset = GameObject::Create("name", boardGo)->AddComponent<ui::UILabel>();
  plate->AddComponent<LookAtCamera>();
  engine.step(kFrame);
  EXPECT_EQ(inAsset->text(), "[00ccff]Nom[-]");
  inAsset->setText("z");
  engine.step(kFrame);
  EXPECT_EQ(inAsset->text(), "[00ccff]Nom[-]");
  pp->sex = 0;
  engine.step(kFrame);
  EXPECT_EQ(inAsset->text(), "[ff99ff]Nom[-]");
}

// Plates look at their labels only when some label or switch changed anywhere: a write on one
// plate is put right however many quiet frames, and other plates' writes, came before it.
TEST_F(AvatarDecorationTest, TwoPlatesPutRightWhatIsWrittenOnEitherAfterQuietFrames) {
  GameObject* a = figure("Ann", 2000005);
  GameObject* b = figure("Bob", 2000006);
  auto* barA = a->AddComponent<TitleBar>();
  auto* barB = b->AddComponent<TitleBar>();
  engine.stepFrames(3);
  ui::UILabel* nameA = labelOf(barA->titleGo, 0);
  ui::UILabel* nameB = labelOf(barB->titleGo, 0);
  // The glow is a switch, not a label, so the test covers both kinds of change: a text on either
  // plate and an active flag on Bob's.
  GameObject* glowB = board(barB->titleGo)->child(1)->child(1);
  // Bob's label is about to change, which makes the plates look at their labels again. Ann's count
  // must stay the same, which shows that looking does not mean writing.
  const int writtenA = nameA->changeCount();
  nameB->setText("x");
  engine.step(kFrame);
  EXPECT_EQ(nameB->text(), "[00ccff]Bob[-]");
  EXPECT_EQ(nameA->changeCount(), writtenA) << "the other plate is not written again";
  engine.stepFrames(5);
  glowB->SetActive(true);
  engine.step(kFrame);
  EXPECT_FALSE(glowB->activeSelf());
  engine.stepFrames(5);
  nameA->setText("y");
  engine.step(kFrame);
  EXPECT_EQ(nameA->text(), "[00ccff]Ann[-]");
  EXPECT_EQ(nameB->text(), "[00ccff]Bob[-]");
}

TEST_F(AvatarDecorationTest, APlateFollowsItsAvatarFacesTheCameraAndComesBack) {
  GameObject* go = figure("Walker");
  go->transform().setPosition({3, 0, 4});
  auto* bar = go->AddComponent<TitleBar>();
  engine.step(kFrame);
  ASSERT_TRUE(bar->titleGo);
  EXPECT_EQ(bar->titleGo->transform().position(), glm::vec3(3, 0, 4) + bar->offset);
  // The plate takes the camera's viewing direction and does not aim at the camera's position, so
  // the two forward vectors are equal wherever the avatar stands.
  EXPECT_NEAR(glm::length(bar->titleGo->transform().forward() - camera->transform().forward()), 0, 1e-5f);
  // While flying, fly_offset takes the place of offset; the two are not added.
  bar->setIsFly(true);
  go->transform().setPosition({1, 0, 1});
  engine.step(kFrame);
  EXPECT_EQ(bar->titleGo->transform().position(), glm::vec3(1, 0, 1) + bar->fly_offset);

  // Hidden or destroyed while the avatar lives, the plate is back on the next frame.
  bar->showOrNot(false);
  engine.step(kFrame);
  EXPECT_TRUE(bar->titleGo->activeSelf());
  // Keeps hold of the old plate, so that the checks can tell a newly made plate from the old one
  // still standing.
  const engine::Ref<GameObject> first = bar->titleGo;
  bar->destroryTitle();
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_FALSE(first.alive());
  EXPECT_TRUE(bar->titleGo);

  // A figure of no user has no plate.
  GameObject* nobody = figure("Nobody", 0);
  auto* none = nobody->AddComponent<TitleBar>();
  engine.step(kFrame);
  EXPECT_FALSE(none->titleGo);
}

TEST_F(AvatarDecorationTest, ACopyOfAnAvatarMakesItsOwnPlateAndIconsAndLeavesTheOriginals) {
  GameObject* go = figure("Original");
  auto* bar = go->AddComponent<TitleBar>();
  auto* icons = go->AddComponent<StatusBar>();
  engine.step(kFrame);
  icons->ShowMicStatus();
  const engine::Ref<GameObject> plate = bar->titleGo;
  const engine::Ref<GameObject> mic = icons->micGo;
  // The copy's components must start with empty handles, which is checked before any frame has
  // run. With shared handles, destroying the copy below would take the original's plate and
  // microphone icon with it.
  GameObject* copy = GameObject::Instantiate(*go);
  EXPECT_FALSE(copy->GetComponent<TitleBar>()->titleGo);
  EXPECT_FALSE(copy->GetComponent<StatusBar>()->micGo);
  engine.step(kFrame);
  ASSERT_TRUE(copy->GetComponent<TitleBar>()->titleGo);
  EXPECT_NE(copy->GetComponent<TitleBar>()->titleGo.get(), plate.get());
  GameObject::Destroy(copy);
  engine.step(kFrame);
  EXPECT_TRUE(plate.alive());
  EXPECT_TRUE(mic.alive());
  EXPECT_EQ(bar->titleGo.get(), plate.get());
}

TEST_F(AvatarDecorationTest, ACoupleCarriesABoyAndAGirlPlate) {
  GameObject* go = figure("Pair");
  auto* pp = go->GetComponent<PlayerProperty>();
  pp->boyNickname = "Bo";
  pp->girlNickname = "Gi";
  pp->boy_honor = 7;
  pp->girl_vip_type = 2;
  auto* bar = go->AddComponent<TitleBar>();
  // Set before the first frame, so the bar makes the two plates of the couple and no single one.
  bar->playerType = TitleBar::PlayerType::Double;
  engine.step(kFrame);
  ASSERT_TRUE(bar->boyTitleGo);
  ASSERT_TRUE(bar->girlTitleGo);
  EXPECT_FALSE(bar->titleGo);
  EXPECT_EQ(labelOf(bar->boyTitleGo, 0)->text(), "[00ccff]Bo[-]");
  // The boy's honour text ends in a space, which stays when his honour is 0, as checked below. The
  // girl has no honour set and her text is empty.
  EXPECT_EQ(labelOf(bar->boyTitleGo, 1)->text(), "[#7] ");
  EXPECT_EQ(labelOf(bar->girlTitleGo, 0)->text(), "[#998][ff0000]Gi[-]");
  EXPECT_EQ(labelOf(bar->girlTitleGo, 1)->text(), "");
  pp->boy_honor = 0;
  // Unlike a single plate, a couple's plates stay hidden through the next frame, yet the text of
  // the hidden boy plate and the place of the girl's are still brought up to date.
  bar->showOrNot(false);
  engine.step(kFrame);
  EXPECT_EQ(labelOf(bar->boyTitleGo, 1)->text(), " ");
  EXPECT_FALSE(bar->boyTitleGo->activeSelf());
  EXPECT_EQ(bar->girlTitleGo->transform().position(), go->transform().position() + bar->girl_offset);
}

TEST_F(AvatarDecorationTest, InAssetPlatesKnowOneVipMarkAndLeaveFiguresOfNoUser) {
  GameObject* go = figure("Bo");
  // Vip 1 tells the two kinds of plate apart: a TitleBar shows no mark for it, while the in-asset
  // plate writes "[#999]" and the red.
  go->GetComponent<PlayerProperty>()->vip_type = 1;
  GameObject* holder = GameObject::Create("holder", go);
  GameObject* plate = GameObject::Create("plate", holder);
  GameObject* boardGo = GameObject::Create("board", plate);
  GameObject::Create("name", boardGo)->AddComponent<ui::UILabel>();
  GameObject::Create("honor", boardGo)->AddComponent<ui::UILabel>();
  plate->AddComponent<LookAtCamera>();
  engine.step(kFrame);
  EXPECT_EQ(boardGo->child(0)->GetComponent<ui::UILabel>()->text(), "[#999][ff0000]Bo[-]");
  // It turns about the vertical axis only.
  EXPECT_NEAR(plate->transform().forward().y, 0, 1e-5f);

  GameObject* nobody = figure("None", 0);
  GameObject* lonely = GameObject::Create("plate", GameObject::Create("holder", nobody));
  // Asked in place of the raw pointer, which must not be used once the object is destroyed. The
  // two frames below give the component time to run and the destruction time to be carried out.
  const engine::Ref<GameObject> ref = lonely;
  lonely->AddComponent<GirlLookAtCamera>();
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_FALSE(ref.alive());
}

TEST_F(AvatarDecorationTest, StatusIconsFollowTheStatusAndGoWithTheAvatar) {
  GameObject* go = figure("Mic");
  auto* bar = go->AddComponent<StatusBar>();
  auto* shadow = go->AddComponent<ShadowFake>();
  shadow->localScale = {2, 1, 1};
  auto* plate = go->AddComponent<TitleBar>();
  // Before its first frame the bar makes its icon all the same.
  bar->ShowGameStatus();
  ASSERT_TRUE(bar->gameGo);
  // Status 6 shows the microphone icon, 2 the game icon and 0 neither. Icons are switched off and
  // not destroyed, so a status that returns finds the same object again, as the comparisons with
  // mic check.
  bar->showForStatus(6);
  const engine::Ref<GameObject> mic = bar->micGo;
  bar->ShowMicStatus();
  EXPECT_EQ(bar->micGo.get(), mic.get());
  EXPECT_TRUE(mic->activeSelf());
  EXPECT_FALSE(bar->gameGo->activeSelf());
  bar->showForStatus(2);
  EXPECT_FALSE(mic->activeSelf());
  EXPECT_TRUE(bar->gameGo->activeSelf());
  bar->showForStatus(0);
  EXPECT_FALSE(bar->gameGo->activeSelf());
  bar->showForStatus(6);
  EXPECT_EQ(bar->micGo.get(), mic.get());

  go->transform().setPosition({2, 0, 2});
  engine.step(kFrame);
  EXPECT_EQ(mic->transform().position(), glm::vec3(2, 0, 2) + bar->offset);
  ASSERT_TRUE(shadow->shadow);
  EXPECT_EQ(shadow->shadow->transform().position(), glm::vec3(2, 0, 2) + shadow->offset);
  EXPECT_EQ(shadow->shadow->transform().localScale(), glm::vec3(2, 1, 1));

  // The registry takes plate, shadow and icons away with the avatar.
  const engine::Ref<GameObject> shade = shadow->shadow;
  const engine::Ref<GameObject> name = plate->titleGo;
  ASSERT_TRUE(name);
  auto* registry = GameObject::Create("GameRoot")->AddComponent<SingletonCommon>();
  // The registry finds the avatar by its id, so it has to be registered before DestroryObjById can
  // take it away.
  registry->RegisterOnlineObj(2000005, go);
  registry->DestroryObjById(2000005);
  engine.step(kFrame);
  EXPECT_FALSE(mic.alive());
  EXPECT_FALSE(shade.alive());
  EXPECT_FALSE(name.alive());
}

TEST_F(AvatarDecorationTest, StatusIconsShownAfterQuietFramesFollowTheAvatarAgain) {
  GameObject* go = figure("Quiet");
  auto* bar = go->AddComponent<StatusBar>();
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_TRUE(bar->lateUpdateAsleep()) << "no icon: nothing to place";
  bar->ShowMicStatus();
  // The avatar moves after the icon was asked for, so the place comes out right only if showing
  // the icon has woken the bar's late update for this frame.
  go->transform().setPosition({1, 0, 3});
  engine.step(kFrame);
  ASSERT_TRUE(bar->micGo);
  EXPECT_EQ(bar->micGo->transform().position(), glm::vec3(1, 0, 3) + bar->offset);
}

TEST_F(AvatarDecorationTest, DressEffectsShowExactlyWhileListed) {
  GameObject* go = figure("Dress");
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n, go);
  for (const char* n : {"ba", "ga"}) GameObject::Create(n, go);
  auto* effects = go->AddComponent<EffectShowManager>();
  effects->effObjPaths = {"a", "b", "c"};
  effects->boyEffObjPaths = {"ba"};
  effects->girlEffObjPaths = {"ga"};
  auto* pp = go->GetComponent<PlayerProperty>();
  // Lists the names of the active children in the order they were created, each followed by a
  // space, which is why the expected texts end in one.
  const auto shown = [&] {
    std::string out;
    for (size_t i = 0; i < go->childCount(); ++i)
      if (go->child(i)->activeSelf()) out += go->child(i)->name() + " ";
    return out;
  };
  const struct {
    const char* single;
    const char* boy;
    const char* girl;
    const char* shown;
  } cases[] = {{"a,b", "", "", "a b "}, {"", "", "", ""}, {"c,zz", "ba", "", "c ba "}, {"", "", "ga", "ga "}};
  // The avatar is the same for all rows, so effects of the row before must go off again. Names are
  // separated by commas, and "zz", which no child bears, is passed over.
  for (const auto& c : cases) {
    pp->dress_effects = c.single;
    pp->boy_dress_effects = c.boy;
    pp->girl_dress_effects = c.girl;
    engine.step(kFrame);
    EXPECT_EQ(shown(), c.shown) << c.single << "|" << c.boy << "|" << c.girl;
  }
}

TEST_F(AvatarDecorationTest, WingEffectsFollowTheWornMaterialsAndLightsLeaveFiguresOfNoUser) {
  GameObject* go = figure("Wings");
  for (const char* n : {"both", "boy", "girl"}) GameObject::Create(n, go);
  auto* renderer = go->AddComponent<engine::SkinnedMeshRenderer>();
  auto worn = std::make_shared<engine::Material>();
  worn->name = "top_bc1_gc1";
  renderer->setSharedMaterials({worn});
  auto* wings = go->AddComponent<ChiBangEffectShowManager>();
  wings->effObjPaths = {"both"};
  wings->boyEffObjPaths = {"boy"};
  wings->girlEffObjPaths = {"girl"};
  engine.step(kFrame);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(go->child(i)->activeSelf()) << i;
  // The worn material is renamed in place, with no call to the manager, which must notice by
  // itself. Without "bc1" in the name the boy's effect goes off, while "gc1" alone keeps both the
  // girl's and the common one.
  worn->name = "top_gc1";
  engine.step(kFrame);
  EXPECT_TRUE(go->child(0)->activeSelf());
  EXPECT_FALSE(go->child(1)->activeSelf());
  EXPECT_TRUE(go->child(2)->activeSelf());

  GameObject* nobody = figure("None", 0);
  const engine::Ref<GameObject> light = GameObject::Create("light", GameObject::Create("fx", GameObject::Create("mid", nobody)));
  light->AddComponent<BLightShowManager>();
  // No parent of this light has a record at all. That differs from a record with user id 0: this
  // light stays, the other one goes.
  const engine::Ref<GameObject> stray = GameObject::Create("light", GameObject::Create("fx", GameObject::Create("lone")));
  stray->AddComponent<LightShowManager>();
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_FALSE(light.alive());
  EXPECT_TRUE(stray.alive());
}

TEST_F(AvatarDecorationTest, BubblesOfATypeArePooledAndReusedOnceExpired) {
  GameObject* holder = GameObject::Create("SpeechBubbleManager");
  auto* manager = holder->AddComponent<SpeechBubbleManager>();
  // With a single prefab in the list the random choice can give only ANGRY. The tables are rebuilt
  // after the list is set, so that the manager works from the new entry.
  manager->_prefabs = {{SpeechBubbleManager::SpeechbubbleType::ANGRY, "SpeechBubbles/Angry"}};
  manager->RebuildTables();
  GameObject* speaker = figure("Speaker");
  const auto type = manager->GetRandomSpeechbubbleType();
  EXPECT_EQ(type, SpeechBubbleManager::SpeechbubbleType::ANGRY);
  SpeechBubbleBehaviour* first = manager->AddSpeechBubble(*speaker, "one", type, 0, 0, {});
  engine.step(kFrame);
  // Added while the first bubble is still showing, so the pool has none to hand out and must make
  // a second object.
  SpeechBubbleBehaviour* second = manager->AddSpeechBubble(*speaker, "two", type, 2, 5, {});
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // A caller's lifetime of 0 is the manager's default second.
  engine.advance(1.1);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_TRUE(second->gameObject().activeSelf());
  EXPECT_EQ(first->_iteration, 1);
  engine.advance(1.1);
  SpeechBubbleBehaviour* third = manager->AddSpeechBubble(*speaker, "three", type, 0, 1, {});
  EXPECT_EQ(third, first);
  EXPECT_EQ(holder->childCount(), 2u);
  // The first bubble was made before the second, yet it is now the last child: reuse moves it to
  // the end of the holder. The count of two shows that nothing new was made.
  EXPECT_EQ(holder->child(1), &first->gameObject());
  EXPECT_EQ(first->_text->text(), "three");
}

TEST_F(AvatarDecorationTest, A3DBubbleIsAWorldCanvasOverItsSpeakerSeenByTheCamera) {
  // The camera stands at the height the bubble is given, 2.8, and looks straight along +z, so the
  // bubble covers the centre pixel (64, 64). The pixel near the edge, (64, 2), must stay
  // background, or the bubble would be far too large.
  camera->transform().setPosition({0, 2.8f, -3});
  camera->transform().setRotation(glm::quat(1, 0, 0, 0));
  camera->backgroundColor = {0, 0, 0, 1};
  camera->targetTexture = engine::RenderTexture::Create(128, 128, 24);
  GameObject* holder = GameObject::Create("SpeechBubbleManager");
  auto* manager = holder->AddComponent<SpeechBubbleManager>();
  manager->_is2D = false;
  manager->_sizeMultiplier = 0.01f;
  manager->_prefabs = {{SpeechBubbleManager::SpeechbubbleType::NORMAL, "SpeechBubbles/Normal"}};
  manager->RebuildTables();
  engine.step(kFrame);
  GameObject* speaker = figure("Speaker");
  SpeechBubbleBehaviour* bubble =
      manager->AddSpeechBubble(*speaker, "你好", SpeechBubbleManager::SpeechbubbleType::NORMAL, 3, 0, {0, 2.8f, 0});
  ASSERT_TRUE(bubble);
  engine.stepFrames(2);
  auto* canvas = bubble->gameObject().GetComponent<ui::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->renderMode(), ui::Canvas::RenderMode::WorldSpace);
  // The white bubble (a couple of units wide at a hundredth of a unit a pixel) in the middle.
  const auto picture = camera->Render();
  EXPECT_EQ(picture->GetPixel(64, 64), (engine::Color32{255, 255, 255, 255}));
  EXPECT_EQ(picture->GetPixel(64, 2), (engine::Color32{0, 0, 0, 255}));
}

TEST(RatioLayoutFitterMargins, TheTextFillsWhatThePadsLeave) {
  // The first pair of pads is left and top, the second right and bottom, each a share of the
  // whole. The pads take 0.1 + 0.3 of the width, so the text's 200 are the other 0.6 and the right
  // margin is 200 * 0.3 / 0.6 = 100.
  const auto m = RatioLayoutFitter::Margins({200, 50}, {0.1f, 0.2f}, {0.3f, 0.1f});
  EXPECT_EQ(m.left, 33);   // 200 * 0.1 / 0.6 = 33.3
  EXPECT_EQ(m.right, 100);
  EXPECT_EQ(m.top, 14);    // 50 * 0.2 / 0.7 = 14.28
  EXPECT_EQ(m.bottom, 7);  // 7.14
  // Pads that add up to 1 leave no share for the text, and the division would be by zero; the
  // margins are then 0.
  const auto none = RatioLayoutFitter::Margins({200, 50}, {0.5f, 0.5f}, {0.5f, 0.5f});
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.bottom, 0);
}

}  // namespace
}  // namespace lumivale
