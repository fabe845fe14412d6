// The seat and score rows of the table games' waiting rooms and result popups: what a record shows,
// the users' pictures, the flower and the follow buttons.

#include <gtest/gtest.h>

#include "games/common/draw_game_item.h"
#include "platform/image_codec.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using InventorySystem::DrawGameItem;
using InventorySystem::DrawGameScoreItem;
using InventorySystem::GameData;

// Builds one waiting-room seat and one result line from bare widgets, without their prefabs, and
// feeds both with records. SetItemData fills a view and SetNull empties the seat, while pictures
// arrive later from the web and have to be matched with whoever is shown by then. Each test
// picture gets its own width, so the width on display tells whose picture it is. The taps are
// called as methods and are checked by what reaches the host, the game server or the web
// interface.
platform::Bytes png(int width) {
  platform::Image image{width, 2, {}};
  // The picture is two pixels high with four bytes a pixel: png(5) holds 10 pixels, or 40 bytes.
  for (int i = 0; i < width * 2; ++i) image.rgba.insert(image.rgba.end(), {90, 160, 220, 255});
  return platform::encodePng(image).value();
}

// A sex of -1 and an empty nickname mean that the record does not carry them; the score has no
// such value.
GameData record(int32_t user, int32_t sex, std::string nickname, int32_t score, int32_t ready = 0, int32_t seat = 1) {
  GameData d;
  d.userId = user;
  d.sex = sex;
  d.nickname = std::move(nickname);
  d.score = score;
  d.is_ready = ready;
  d.seat = seat;
  return d;
}

class GameRowsTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    // Both views get the same two sprites, so the tests can tell the icon by comparing pointers.
    boy = ui::Sprite::FromTexture(engine::Texture2D::Create(4, 4));
    girl = ui::Sprite::FromTexture(engine::Texture2D::Create(4, 4));
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::GameObject* go = ui::Widgets::Object(canvas, "Seat", {200, 260}, {0, 200});
    seat = go->AddComponent<DrawGameItem>();
    engine::GameObject* sit = ui::Widgets::Object(go, "sitItem");
    // The player's widgets hang below sitItem while nonItem is its sibling, so switching between
    // the two swaps a taken seat for an empty one.
    seat->sitItem = sit;
    seat->nonItem = ui::Widgets::Object(go, "nonItem");
    seat->readyObj = ui::Widgets::Object(sit, "readyObj");
    seat->headImg = ui::Widgets::Object(sit, "head")->AddComponent<CircleImage>();
    seat->sexImg = ui::Widgets::MakeImage(sit, "sex");
    seat->readyText = ui::Widgets::Label(seat->readyObj.get(), "readyText", "");
    seat->scoreText = ui::Widgets::Label(sit, "score", "");
    seat->nicknameText = ui::Widgets::Label(sit, "nickname", "");
    seat->boySprite = boy;
    seat->girlSprite = girl;
    engine::GameObject* line = ui::Widgets::Object(canvas, "Line", {600, 80}, {0, -200});
    row = line->AddComponent<DrawGameScoreItem>();
    row->headImg = ui::Widgets::Object(line, "head")->AddComponent<CircleImage>();
    row->sexImg = ui::Widgets::MakeImage(line, "sex");
    row->scoreText = ui::Widgets::Label(line, "score", "");
    row->nicknameText = ui::Widgets::Label(line, "nickname", "");
    row->boySprite = boy;
    row->girlSprite = girl;
    engine.step(kFrame);
  }
  // Reads the object's own flag and not its parents': readyObj can count as shown while sitItem is
  // hidden.
  static bool shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go.get()->activeSelf(); }
  // Gives 0 while there is no image, sprite or texture, which no test picture has as its width.
  static int pictureWidth(const CircleImage* image) {
    return image && image->sprite() && image->sprite()->texture() ? image->sprite()->texture()->width() : 0;
  }

  std::shared_ptr<ui::Sprite> boy, girl;
  DrawGameItem* seat = nullptr;
  DrawGameScoreItem* row = nullptr;
};

TEST_F(GameRowsTest, ASeatShowsItsPlayerAndASeatChangeKeepsWhatItDoesNotCarry) {
  seat->SetItemData(record(7, 1, "阿花", 30, 1));
  EXPECT_TRUE(shown(seat->sitItem));
  EXPECT_FALSE(shown(seat->nonItem));
  EXPECT_TRUE(shown(seat->readyObj));
  EXPECT_EQ(seat->readyText->text(), "已准备");
  EXPECT_EQ(seat->sexImg->sprite, boy);
  EXPECT_EQ(seat->nicknameText->text(), "阿花");
  EXPECT_EQ(seat->scoreText->text(), "30");
  // A seat change with the ready state only: no sex, no nickname, no score.
  seat->SetItemData(record(7, -1, "", -1, 0));
  EXPECT_EQ(seat->sexImg->sprite, boy);
  EXPECT_EQ(seat->nicknameText->text(), "阿花");
  // Unlike the sex and the nickname, the score is taken over as it stands, so -1 is displayed.
  EXPECT_EQ(seat->scoreText->text(), "-1");
  EXPECT_FALSE(shown(seat->readyObj)) << "not ready after ready";
  seat->SetItemData(record(9, 0, "小美", 0));
  EXPECT_EQ(seat->sexImg->sprite, girl);
  seat->SetNull();
  EXPECT_FALSE(shown(seat->sitItem));
  EXPECT_TRUE(shown(seat->nonItem));
}

TEST_F(GameRowsTest, AResultLineShowsItsRecordEvenAnEmptyNickname) {
  row->SetItemData(record(7, 0, "阿花", 12));
  EXPECT_EQ(row->nicknameText->text(), "阿花");
  // The result line differs from the seat here: an empty nickname replaces the one shown before.
  row->SetItemData(record(8, -1, "", -3));
  EXPECT_EQ(row->nicknameText->text(), "");
  EXPECT_EQ(row->scoreText->text(), "-3");
  EXPECT_EQ(row->sexImg->sprite, girl) << "an unknown sex keeps the icon";
  EXPECT_EQ(row->user_id, 8);
}

TEST_F(GameRowsTest, PicturesComeFromTheUsersFolderAndShowOnlyWhileTheirUserIsShown) {
  // The folder is the user id divided by 1000 without the remainder: 7 lies in 0, and 2001234 lies
  // in 2001.
  web.serveFile("/resources/user/0/7.png", png(5));
  web.serveFile("/resources/user/2001/2001234.png", png(6));
  seat->SetItemData(record(7, 1, "阿花", 0));
  row->SetItemData(record(2001234, 1, "大壮", 0));
  ASSERT_TRUE(runUntilAnswered([&] { return pictureWidth(seat->headImg.get()) == 5 && pictureWidth(row->headImg.get()) == 6; }));
  // A picture that comes after its player left the seat is not shown there.
  web.serveFile("/resources/user/0/8.png", png(8));
  web.stall("/resources/user/0/8.png");
  seat->SetItemData(record(8, 1, "阿强", 0));
  // The request must be on its way before the seat is emptied, otherwise there would be no late
  // picture to turn away.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/resources/user/0/8.png") >= 1; }));
  seat->SetNull();
  row->SetItemData(record(8, 1, "阿强", 0));
  // The line moves from user 8 to user 9 while the picture of 8 is held back, the second way for a
  // picture to come too late.
  row->SetItemData(record(9, 1, "阿九", 0));
  web.release();
  settle(0.5);
  // The width is still that of user 7: emptying the seat does not clear its picture, and the 8
  // pixel one was not put in.
  EXPECT_EQ(pictureWidth(seat->headImg.get()), 5) << "the seat is empty now";
  EXPECT_EQ(pictureWidth(row->headImg.get()), 6) << "the row shows user 9 now, who has no picture";
}

TEST_F(GameRowsTest, ATapOnASeatAsksTheHostForTheProfile) {
  seat->SetItemData(record(7, 1, "阿花", 0));
  seat->showUserInfo();
  const auto* call = host.last("showDialogUserInfo");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 7);
  EXPECT_EQ(std::get<std::string>(call->args[1]), "阿花");
}

TEST_F(GameRowsTest, TheFlowerGoesToTheRowsPlayer) {
  row->SetItemData(record(7, 1, "阿花", 0));
  row->price_btn();
  ASSERT_TRUE(waitForFrames("tg", 1));
  // The body is compared as text, so the order of its keys counts too.
  EXPECT_EQ(server.framesOf("tg").back().body, R"({"player_id":7,"flower":1})");
}

TEST_F(GameRowsTest, FollowingTellsWhoWasFollowedAndAnyReplyWithoutErrorIsASuccess) {
  row->SetItemData(record(7, 1, "阿花", 0));
  struct Case {
    const char* reply;
    const char* told;  // nullptr: nothing beyond the reader's toast
  };
  // Requests add up over the cases, whereas the host's calls are cleared for each one.
  size_t asked = 0;
  for (Case c : {Case{R"({"nickname":"阿花","user_id":7})", "关注阿花成功"}, Case{R"({"user_id":7})", "关注成功"},
                 Case{R"({"error":"已经关注过了"})", nullptr}}) {
    web.answerOnce("/invoke/friend/add_friend", c.reply);
    // Without this, last("showError") could still find the success message of the case before.
    host.clear();
    row->addFriend_btn();
    // Checked straight after the tap without running a frame, so the request has to be made within
    // the call.
    ASSERT_EQ(web.count("/invoke/friend/add_friend"), ++asked);
    const auto form = formOf("/invoke/friend/add_friend");
    EXPECT_EQ(form, (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"user_id", "7"}, {"add_type", "1"}}));
    // The success message goes through the host's showError too, so its text and not the call
    // itself tells success from failure.
    const auto* shownError = host.last("showError");
    if (c.told) {
      ASSERT_NE(shownError, nullptr) << c.reply;
      EXPECT_EQ(std::get<std::string>(shownError->args[0]), c.told);
    } else {
      EXPECT_EQ(toastCount("已经关注过了"), 1u);
      for (const auto* call : host.callsTo("showError"))
        EXPECT_FALSE(std::get<std::string>(call->args[0]).ends_with("成功")) << c.reply;
    }
  }
}

}  // namespace
}  // namespace lumivale
