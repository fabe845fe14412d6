// The wedding as the server starts it: the consort, the couple model that walks to the altar and
// kisses, the couple's camera and red-envelope panel, the guests' gift panel, the gifts' effects,
// the envelopes thrown and claimed through the captcha, and the end of it all.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "scene/avatars/player_property.h"
#include "scene/cameras/move1.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/tap_openers.h"
#include "social/marriage/hongbao_valid.h"
#include "social/marriage/marry_fixture.h"
#include "social/marriage/marry_gifts.h"
#include "social/marriage/marry_wedding.h"

namespace lumivale {
namespace {

// Plays weddings by pushing server frames and host keyboard input, then reads the outcome from
// scene objects, panel texts and recorded traffic. An "sg" frame starts a wedding, and an outgoing
// "so" reports its end. The codes "sh" for gifts, "si" for envelopes and "hb" for claims run both
// ways: a panel sends one, and a pushed one produces the visible result. Panels and openers are
// reached through static Instance pointers, which go null when a panel closes, so the checks
// re-read them after time has passed.
constexpr int32_t kBride = 22, kGroom = 21;

// Adds to the shared marriage fixture what a wedding needs around it: the openers, a main camera
// carrying Move1, and the user's own avatar. Whether the user is one of the couple or a guest
// depends on the ids given to startWedding.
class MarryWeddingTest : public testing::MarryFixture {
 protected:
  // The base SetUp must run first, because MarriageOpeners is looked up here and not created. The
  // gift list is answered before any panel can ask for it.
  void SetUp() override {
    MarryFixture::SetUp();
    auto* openers = engine::GameObject::Find("MarriageOpeners");
    // A type name missing from the registry gives null. The ASSERT then leaves SetUp, and
    // googletest skips the test body, so no test runs with camera or own still null.
    for (const char* type : {"MarrayGiftOpener", "MarrayHongbaoOpener", "UIShowController", "MarrayInfoShower", "HongbaoValidOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    camera = engine::GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->AddComponent<Move1>();
    own = avatar("me", {3, 0, 0});
    own->setTag("Player");
    // Default list of three gifts at 52, 99 and 199 gold, from which the guest test derives its
    // prices. Tests about envelopes replace this answer before their panel opens, since both kinds
    // come from the same path.
    web.answer("/invoke/function/get_marriage_gift_list", R"({"list":[{"id":"lw1","name":"鲜花","gold":52},{"id":"lw2","name":"烟花","gold":99},{"id":"lw3","name":"气球","gold":199}]})");
    engine.step(kFrame);
  }
  // Makes an avatar whose object name and nickname are the same. Id 0 means it is not registered
  // in SingletonCommon, so frames that name a player by id can reach it only when an id is passed.
  engine::GameObject* avatar(const std::string& name, glm::vec3 at, int32_t id = 0) {
    auto* a = engine::GameObject::Create(name);
    a->transform().setPosition(at);
    auto* p = a->AddComponent<PlayerProperty>();
    p->nickname = name;
    if (id) SingletonCommon::GetInstance()->RegisterOnlineObj(id, a);
    return a;
  }
  // The nicknames are fixed at "B" and "G", which the info panel and consort_name checks expect.
  // Passing kOwnId as groom or bride makes the user part of the couple; two other ids make the
  // user a guest.
  void startWedding(int32_t groom, int32_t bride, const char* kind = "hm1") {
    push("sg", Json{{"groom", groom}, {"bride", bride}, {"bride_nickname", "B"}, {"groom_nickname", "G"}, {"marriage_type", kind}});
  }
  static engine::GameObject* model() { return engine::GameObject::FindWithTag("MarryPlayer"); }
  // Counts the host calls with exactly this mode. The tests see 1 when the couple's wedding
  // starts, 3 for a guest, and 0 when the room's interface returns.
  size_t uiShows(int32_t mode) const { return hostCalls("controlRoomUIShow", {mode}); }
  engine::GameObject* camera = nullptr;
  engine::GameObject* own = nullptr;
};

// The user is the groom, so the bride becomes the consort and the couple's side of the wedding
// runs from start to end. What the start hides, adds or disables is checked again after the end.
TEST_F(MarryWeddingTest, TheGroomsWeddingWalksToTheAltarKissesAndGivesEverythingBack) {
  engine::GameObject* bride = avatar("B", {5, 0, 0}, kBride);
  // Replaced before the wedding starts, because the couple's envelope panel reads its list from
  // this same path.
  web.answer("/invoke/function/get_marriage_gift_list", R"({"list":[{"id":"hb1","name":"红包","gold":10}]})");
  startWedding(kOwnId, kBride, "hm2");
  EXPECT_EQ(User::instance->consort_id, kBride);
  EXPECT_EQ(User::instance->consort_name, "B");
  // The model is not expected at once after the push; up to 10 seconds may pass before it appears.
  ASSERT_TRUE(runUntil([] { return model() != nullptr; }, 10)) << "the couple model is built";
  // The model walks once it exists and runUntil may return after the first movement, so the start
  // is checked within 0.2 and not exactly.
  EXPECT_LT(glm::distance(model()->transform().position(), glm::vec3(0, 0, -26)), 0.2f);
  // While the model stands in for them, both real avatars are inactive and are kept in the couples
  // list. The end must activate both and empty that list.
  EXPECT_FALSE(own->activeSelf());
  EXPECT_FALSE(bride->activeSelf());
  EXPECT_EQ(SingletonCommon::GetInstance()->getCouples().size(), 2u);
  ASSERT_NE(MarryHongbaoGrid::Instance.get(), nullptr);
  EXPECT_TRUE(MarryHongbaoGrid::Instance->isInMarry);
  EXPECT_EQ(MarryGiftGrid::Instance.get(), nullptr) << "no gifts for the couple";
  EXPECT_EQ(uiShows(1), 1u);
  // The two camera movers swap: Move1 goes off and MarryCameraMove, which the fixture never added,
  // comes on. At the end the added component stays on the camera, disabled.
  EXPECT_FALSE(camera->GetComponent<Move1>()->enabled());
  ASSERT_NE(camera->GetComponent<MarryCameraMove>(), nullptr);
  EXPECT_TRUE(camera->GetComponent<MarryCameraMove>()->enabled());
  EXPECT_EQ(uitest::Read("Canvas/MarryInfoPanel(Clone)/groomText/Text"), "G");
  EXPECT_EQ(uitest::Read("Canvas/MarryInfoPanel(Clone)/bridgeText/Text"), "B");

  // The couple's close control only hides the panel while the wedding runs.
  ASSERT_TRUE(uitest::Click("Canvas/MarryHongbaoGrid(Clone)/marryPanel/BtnClose"));
  // Only the inner panel goes inactive, while the grid object and its Instance survive behind the
  // hide button. The end of the wedding is therefore tested against a minimised panel.
  EXPECT_FALSE(MarryHongbaoGrid::Instance->marryPanel->activeSelf());
  EXPECT_TRUE(MarryHongbaoGrid::Instance->hideButton->activeSelf());

  // Together with the next wait this brackets the duration. At 48 seconds after the model appeared
  // no "so" has been sent, and one must follow within 12 more, so by 60 at the latest.
  engine.advance(48);
  ASSERT_NE(model(), nullptr);
  EXPECT_LT(model()->transform().position().z, 27) << "still walking";
  EXPECT_TRUE(server.framesOf("so").empty());
  ASSERT_TRUE(waitForFrames("so", 1, 12)) << "about 52.8 s of walk and the kiss";
  EXPECT_EQ(server.framesOf("so").back().body, "{}");
  // Half a second lets the removals and the panel's closing finish before they are checked.
  settle(0.5);
  EXPECT_EQ(model(), nullptr);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_TRUE(bride->activeSelf());
  EXPECT_TRUE(SingletonCommon::GetInstance()->getCouples().empty());
  EXPECT_EQ(MarryHongbaoGrid::Instance.get(), nullptr) << "the minimised panel closes for good";
  EXPECT_EQ(uiShows(0), 1u);
  EXPECT_TRUE(camera->GetComponent<Move1>()->enabled());
  EXPECT_FALSE(camera->GetComponent<MarryCameraMove>()->enabled());
  // The info panel is hidden and not destroyed, so its path can still be found.
  EXPECT_FALSE(uitest::FindPath("Canvas/MarryInfoPanel(Clone)")->activeSelf());
  // Further frames after the end must not report it a second time.
  engine.advance(3);
  EXPECT_EQ(server.framesOf("so").size(), 1u) << "once";
}

// Neither id is the user's own, so the wedding opens the gift panel in place of the envelope
// panel. It then follows amount and price through the panel's controls and waits for the wedding
// to end.
TEST_F(MarryWeddingTest, AGuestGetsTheGiftPanelAndTheConsortStaysAsItWas) {
  avatar("G", {0, 0, 1}, kGroom);
  avatar("B", {1, 0, 1}, kBride);
  // Cleared first, so the check after the push shows that another couple's wedding writes no
  // consort.
  User::instance->consort_id = 0;
  startWedding(kGroom, kBride);
  EXPECT_EQ(User::instance->consort_id, 0);
  ASSERT_NE(MarryGiftGrid::Instance.get(), nullptr);
  // The opener holds the groom's id while the wedding runs and returns to 0 at its end.
  EXPECT_EQ(MarrayGiftOpener::Instance->groom, kGroom);
  EXPECT_EQ(uiShows(3), 1u);
  EXPECT_TRUE(camera->GetComponent<Move1>()->enabled()) << "a guest keeps the follow camera";
  // The reference is good only while the panel lives. After the wedding's end the test reads
  // Instance again and leaves grid alone.
  MarryGiftGrid& grid = *MarryGiftGrid::Instance.get();
  engine.stepFrames(2);
  // Three kinds at the defaults: 3 x 265 + 2 x 5 high, the third row 540 below the top.
  EXPECT_EQ(grid.content->sizeDelta().y, 805);
  ASSERT_EQ(grid.rows.size(), 3u);
  // Rows are 265 high with a gap of 5, so the row at index 2 starts 2 x 270 = 540 below the top.
  EXPECT_EQ(grid.rows[2]->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition(), glm::vec2(0, -540));
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/nameTxt"), "鲜花");
  // The amount starts at 1, so two presses make it 3, and 3 x 52 gold gives the 156 in the price.
  ASSERT_TRUE(uitest::Click("Canvas/MarryGiftGrid(Clone)/BtnAdd"));
  ASSERT_TRUE(uitest::Click("Canvas/MarryGiftGrid(Clone)/BtnAdd"));
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/priceTxt"), "156金 ");
  ASSERT_TRUE(uitest::Click("Canvas/MarryGiftGrid(Clone)/BtnSend"));
  EXPECT_EQ(sent("sh", 1), R"({"sp_id":"lw1","amount":3})");
  // Choosing another row keeps the amount, so the price becomes 3 x 99 = 297.
  ASSERT_TRUE(uitest::Click(&grid.rows[1]->gameObject()));
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/priceTxt"), "297金 ");
  // A typed 0 is raised to 1, the lowest amount, and the field shows the corrected number.
  keyboard("MarryGiftGrid", "buynum", "0");
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/NumField"), "1");
  // At 1 the minus control changes nothing, and the price is that of a single gift, 99.
  ASSERT_TRUE(uitest::Click("Canvas/MarryGiftGrid(Clone)/BtnRemind"));
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/NumField"), "1");
  EXPECT_EQ(uitest::Read("Canvas/MarryGiftGrid(Clone)/priceTxt"), "99金 ");

  // The wedding's end takes the guest's panel away too, and gives the room back.
  ASSERT_TRUE(runUntil([this] { return server.framesOf("so").size() > 0; }, 70));
  settle(0.5);
  EXPECT_EQ(MarryGiftGrid::Instance.get(), nullptr);
  EXPECT_EQ(MarrayGiftOpener::Instance->groom, 0);
  EXPECT_EQ(uiShows(0), 1u);
}

// Opens the panel directly through its opener, with no "sg" frame, so the close control really
// closes it here. A throw goes to the server only after the question is confirmed.
TEST_F(MarryWeddingTest, TheEnvelopePanelPricesOneThrowAndThrowsAfterTheQuestion) {
  web.answer("/invoke/function/get_marriage_gift_list",
             R"({"list":[{"id":"hb1","name":"红包","gold":10},{"id":"hb2","name":"狗粮","gold":10},{"id":"hbx","name":"X","gold":10}]})");
  MarrayHongbaoOpener::Instance->open();
  engine.stepFrames(2);
  MarryHongbaoGrid* grid = MarryHongbaoGrid::Instance.get();
  ASSERT_NE(grid, nullptr);
  // Type "1" selects envelopes on the path that also serves the gifts.
  EXPECT_EQ(formOf("/invoke/function/get_marriage_gift_list"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"type", "1"}}));
  // The price is the unit gold times the envelopes in one throw. With 10 gold each, hb2 throws 20
  // for 200 while hb1 and the unlisted code hbx throw 10 for 100.
  const char* prices[] = {"100金/10个", "200金/20个", "100金/10个"};
  ASSERT_EQ(grid->rows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(grid->rows[i]->priceTxt->text(), prices[i]);
    ASSERT_TRUE(uitest::Click(&grid->rows[i]->gameObject()));
    EXPECT_EQ(uitest::Read("Canvas/MarryHongbaoGrid(Clone)/marryPanel/priceTxt"), prices[i]) << "the same when chosen";
  }
  // The loop left the last row chosen, so the first is picked again; otherwise the frame would
  // carry hbx.
  uitest::Click(&grid->rows[0]->gameObject());
  ASSERT_TRUE(uitest::Click("Canvas/MarryHongbaoGrid(Clone)/marryPanel/BtnSend"));
  EXPECT_EQ(question(), MarryHongbaoGrid::kQuestion);
  EXPECT_TRUE(server.framesOf("si").empty()) << "asked first";
  confirmDialog();
  // The amount counts throws and not envelopes: 1 is sent although this throw holds 10.
  EXPECT_EQ(sent("si", 1), R"({"sp_id":"hb1","amount":1})");
  // Time for the answered question to go, so that the Instance read below belongs to the second
  // one.
  settle(0.5);
  uitest::Click("Canvas/MarryHongbaoGrid(Clone)/marryPanel/BtnSend");
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  ASSERT_TRUE(uitest::Click(ResultTips::Instance->gameObject().FindChild("BtnClose")));
  settle(0.5);
  EXPECT_EQ(server.framesOf("si").size(), 1u) << "cancelled";
  // Outside a wedding the close control closes.
  uitest::Click("Canvas/MarryHongbaoGrid(Clone)/marryPanel/BtnClose");
  settle(0.5);
  EXPECT_EQ(MarryHongbaoGrid::Instance.get(), nullptr);
  EXPECT_EQ(uiShows(0), 1u);
}

// Follows envelopes from the throw through expiry to the claim. Lifetimes of 30, 9 and 5 seconds
// make L run out before the captcha steps while K and N are still lying there.
TEST_F(MarryWeddingTest, ThrownEnvelopesLieTheirTimeAndAClaimThroughTheCaptchaRemovesThem) {
  // Positions arrive as strings and must be parsed, negative and fractional ones included. An
  // entry with remain 0 has no time left and is not placed.
  push("si", Json{{"user_id", kOwnId},
                  {"sp_id", "hb1"},
                  {"items", Json::array({Json{{"remain", 30}, {"pos_x", "1"}, {"pos_z", "2"}, {"rand_str", "K"}},
                                         Json{{"remain", 0}, {"pos_x", "3"}, {"pos_z", "3"}, {"rand_str", "Z"}},
                                         Json{{"remain", 5}, {"pos_x", "-1.5"}, {"pos_z", "0"}, {"rand_str", "L"}}})}});
  // A reference to the live dictionary. Its entries may outlast their objects, so later checks
  // accept either a missing key or a null pointer.
  auto& envelopes = SingletonCommon::GetInstance()->HongbaoDic;
  ASSERT_TRUE(envelopes.count("K"));
  EXPECT_FALSE(envelopes.count("Z"));
  // Indexing a standard map with an unknown key would insert it, hence the count check beforehand.
  engine::GameObject* k = envelopes["K"].get();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->name(), "K");
  EXPECT_EQ(k->tag(), "hongbao");
  EXPECT_EQ(k->transform().position(), glm::vec3(1, 0.05f, 2));
  EXPECT_EQ(toastCount("投放成功"), 1u);
  push("si", Json{{"user_id", 99}, {"sp_id", "lw1"}, {"items", Json::array({Json{{"remain", 9}, {"pos_x", "0"}, {"pos_z", "5"}, {"rand_str", "N"}}})}});
  EXPECT_TRUE(envelopes.count("N")) << "placed without a throw effect";
  EXPECT_EQ(toastCount("投放成功"), 1u) << "another's throw";
  // Position and remaining time are the same as for N, so the sp_id with a path in it is what
  // makes the whole push refused.
  push("si", Json{{"user_id", 99}, {"sp_id", "../hb1"}, {"items", Json::array({Json{{"remain", 9}, {"pos_x", "0"}, {"pos_z", "5"}, {"rand_str", "P"}}})}});
  EXPECT_FALSE(envelopes.count("P"));
  engine.advance(5.5);
  EXPECT_FALSE(envelopes.count("L") && envelopes["L"].get()) << "its time is up";

  // Two envelopes reached one after the other: the claim is for the second.
  ASSERT_TRUE(TapOpeners::slots().openHongbaoValid);
  TapOpeners::slots().openHongbaoValid("N");
  TapOpeners::slots().openHongbaoValid("K");
  ASSERT_NE(HongbaoValidGrid::Instance.get(), nullptr);
  // Each of the two openings asks for its own captcha, so two requests are expected although there
  // is one dialog.
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha", 2));
  EXPECT_EQ(web.requestsTo("/invoke/main/captcha").back().target, std::string("/invoke/main/captcha?Token=") + kToken);
  ASSERT_TRUE(uitest::Click("Canvas/HongbaoValidGrid(Clone)/valid_input"));
  // The field does not take text itself: tapping it asks the host for a keyboard, naming the
  // object and field. The keyboard call below plays the host's reply to that pair.
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("HongbaoValidGrid"), std::string("validCode"),
                                       std::string("string"), std::string()}),
            1u);
  keyboard("HongbaoValidGrid", "validCode", "ab12");
  ASSERT_TRUE(uitest::Click("Canvas/HongbaoValidGrid(Clone)/BtnOk"));
  // The claim joins the typed code with the rand_str of the envelope reached last, K, and not N.
  EXPECT_EQ(sent("hb", 1), (Json{{"Token", kToken}, {"captcha", "ab12"}, {"rand_str", "K"}}).dump());
  EXPECT_EQ(logCount(kToken), 0u) << "the token is never logged";
  // Someone else took N: it goes, the own dialog stays.
  push("hb", Json{{"user_id", 99}, {"rand_str", "N"}, {"content", "x"}});
  engine.stepFrames(2);
  EXPECT_FALSE(envelopes.count("N") && envelopes["N"].get());
  // N's removal must not close a dialog that is about K.
  ASSERT_NE(HongbaoValidGrid::Instance.get(), nullptr);
  push("hb", Json{{"user_id", kOwnId}, {"rand_str", "K"}, {"content", "恭喜你抢到了8金币"}});
  EXPECT_EQ(toastCount("恭喜你抢到了8金币"), 1u);
  settle(0.5);
  EXPECT_EQ(HongbaoValidGrid::Instance.get(), nullptr);
  EXPECT_FALSE(envelopes.count("K") && envelopes["K"].get());
}

// The sender is found by the registered id 31, and the effect appears at that avatar's position
// under the gift's code as its object name.
TEST_F(MarryWeddingTest, AGiftEffectShowsAtItsSenderForItsTime) {
  avatar("S", {4, 0, 4}, 31);
  push("sh", Json{{"user_id", 31}, {"sp_id", "lw2"}, {"show_time", 5}});
  engine::GameObject* effect = engine::GameObject::Find("lw2");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position(), glm::vec3(4, 0, 4));
  // Half a second beyond show_time, so the effect must have gone.
  engine.advance(5.5);
  EXPECT_EQ(engine::GameObject::Find("lw2"), nullptr);
  // An unknown code and one containing a slash must both pass without trouble; no object named
  // "a/b" may result.
  for (const char* code : {"nothing", "a/b"}) push("sh", Json{{"user_id", 31}, {"sp_id", code}, {"show_time", 5}});
  EXPECT_EQ(engine::GameObject::Find("a/b"), nullptr);
}

// Runs the orbit camera alone, without a wedding. It finds its model by the MarryPlayer tag, and
// the model stays at the origin, so the expected camera position needs no offset.
TEST_F(MarryWeddingTest, TheOrbitCameraTurnsByDragAndZoomsOnlyWhenTheFingersMove) {
  auto* orbit = camera->AddComponent<MarryCameraMove>();
  auto* target = engine::GameObject::Create("model");
  target->setTag("MarryPlayer");
  engine.stepFrames(1);
  engine::Input::Press({500, 500});
  engine.stepFrames(1);
  // This first move gets the drag going before x0 is read, so that the measured frame holds one
  // axis step and nothing from the press.
  engine::Input::Move({510, 500});
  engine.stepFrames(1);
  const float x0 = orbit->x;
  // The turn comes from the axis value and not from the pixels moved: 1 x 250 x 0.02 = 5 degrees.
  // The axis is zeroed afterwards so that later frames do not turn further.
  engine::Input::SetAxis("Mouse X", 1);
  engine::Input::Move({520, 500});
  engine.stepFrames(1);
  engine::Input::SetAxis("Mouse X", 0);
  EXPECT_NEAR(orbit->x - x0, 5, 1e-3) << "250 x 0.02 degrees a frame";
  engine::Input::Release({520, 500});
  engine.stepFrames(1);
  // Two fingers: the first frame compares with the origin (moves in), unchanged fingers do nothing,
  // closing fingers move out.
  const float d0 = orbit->distance;
  engine::Input::Press({400, 500}, 0);
  engine::Input::Press({600, 500}, 1);
  engine.stepFrames(1);
  engine::Input::Move({401, 500}, 0);
  engine.stepFrames(1);
  const float d1 = orbit->distance;
  EXPECT_LT(d1, d0);
  engine::Input::Move({402, 501}, 0);
  // Both fingers shift together: 600 - 401 and 601 - 402 are both 199, so the zoom stays put.
  engine::Input::Move({601, 501}, 1);
  engine.stepFrames(1);
  EXPECT_FLOAT_EQ(orbit->distance, d1) << "the same distance apart";
  // The gap shrinks from 199 to 601 - 450 = 151, and a smaller gap adds one step of 0.25 to the
  // distance.
  engine::Input::Move({450, 501}, 0);  // closer together
  engine.stepFrames(1);
  EXPECT_FLOAT_EQ(orbit->distance, d1 + 0.25f);
  for (int f : {0, 1}) engine::Input::Release({500, 500}, f);
  engine.stepFrames(1);
  // The camera stands behind the model at its pitch and distance.
  EXPECT_GE(orbit->y, 10);
  EXPECT_LE(orbit->y, 90);
  // Pitch is y and yaw is x. The height of 1.5 is rotated along with the distance, so it is part
  // of the vector and not added afterwards.
  const glm::vec3 back = engine::Transform::Euler({orbit->y, orbit->x, 0}) * glm::vec3(0, 1.5f, -orbit->distance);
  EXPECT_LT(glm::distance(camera->transform().position(), back), 1e-3);
}

}  // namespace
}  // namespace lumivale
