// The dialogs of the release rows: enrolment, buying with bulk tiers, reports, review and
// withdrawal, opened from the rows as a user opens them.

#include <memory>
#include <string>
#include <vector>

#include "design_fixture.h"
#include "trade/designs/cloth_buy_grid.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/cloth_ju_bao_info_grid.h"
#include "trade/designs/cloth_ju_bao_list_grid.h"

namespace lumivale::testing {
namespace {

constexpr const char* kBuyPanel = "Canvas/Panel_Cloth_Buy(Clone)";
constexpr const char* kReport = "/invoke/upload/report_cloth";

class DesignDialogsTest : public DesignFixture {
 protected:
  // Only the price fields and the tier text vary between cases. The fixed id 9 is what the
  // purchase form is later expected to send. `scale` is passed as raw text, so a case can hand the
  // dialog tiers, an empty string or something that is not JSON.
  static std::shared_ptr<ClothItemData> priced(int32_t gold, int32_t money, const std::string& scale) {
    auto d = std::make_shared<ClothItemData>();
    d->id = 9;
    d->name = "Spring";
    d->gold = gold;
    d->money = money;
    d->scale = scale;
    return d;
  }
  static std::string buy(const char* child) { return uitest::Read(std::string(kBuyPanel) + "/" + child); }
  // Gives the built row at `i` of whichever panel `List` names, or null when the panel does not
  // exist or has fewer rows. Calls that dereference the result need `waitRows` first, while `read`
  // accepts the null.
  template <class List>
  static PublishClothItem* row(size_t i) {
    List* list = List::Instance.get();
    return list && i < list->clothItemList.size() ? list->clothItemList[i].get() : nullptr;
  }
};

// The tier with the highest `amount` not above the quantity sets the percentage for both
// currencies. With 10 gold and 500 copper, 7 pieces reach the tier at 5, so 70 becomes 63 and 3500
// becomes 3150. 12 pieces reach the tier at 10, so 120 becomes 96 and 6000 becomes 4800.
TEST_F(DesignDialogsTest, TheBuyDialogPricesTheQuantityByItsTier) {
  struct Case {
    int32_t gold, money;
    const char* scale;
    const char* typed;
    const char* total;
    const char* discount;
  };
  const char* tiers = R"([{"amount":5,"scale":90},{"amount":10,"scale":80}])";
  // The short rows cover the edges. Half of 3 and 5 is 1.5 and 2.5, shown as 2 and 3, so a half is
  // not cut off. A tier of 100 leaves the discount label blank, and text that does not parse as
  // tiers gives the full price.
  const Case cases[] = {{10, 500, tiers, "3", "30金 1500铜", ""},
                        {10, 500, tiers, "7", "63金 3150铜", "折扣90%"},
                        {10, 500, tiers, "12", "96金 4800铜", "折扣80%"},
                        {3, 5, "", "1", "3金 5铜", ""},
                        {3, 5, R"([{"amount":1,"scale":50}])", "1", "2金 3铜", "折扣50%"},
                        {3, 5, R"([{"amount":1,"scale":100}])", "2", "6金 10铜", ""},
                        {3, 5, "not tiers", "2", "6金 10铜", ""}};
  for (const Case& c : cases) {
    // The dialog is opened straight on the canvas with made-up data, so no list has to be loaded
    // first.
    ResultTips::ShowClothBuy(&ui::Canvas::Find()->gameObject().transform(), priced(c.gold, c.money, c.scale));
    ASSERT_NE(ClothBuyGrid::Instance.get(), nullptr);
    keyboard("ClothBuyGrid", "buynum", c.typed);
    EXPECT_EQ(buy("NeedPay"), c.total) << c.scale << " x" << c.typed;
    EXPECT_EQ(buy("Discount"), c.discount) << c.scale << " x" << c.typed;
    ClothBuyGrid::Instance->close();
    // Time for the closed dialog to go before the next case opens one, since both are read through
    // the same path.
    settle(0.5);
  }
}

// Typed text is brought into 1..99 when the keyboard answers: 150 becomes 99, while 0, -4 and an
// empty answer become 1. The purchase at the end proves that the number in the field is the amount
// sent.
TEST_F(DesignDialogsTest, TheQuantityStaysWithinOneToNinetyNineAndIsWhatIsBought) {
  ResultTips::ShowClothBuy(&ui::Canvas::Find()->gameObject().transform(), priced(10, 500, R"([{"amount":5,"scale":90}])"));
  const std::string num = std::string(kBuyPanel) + "/BuyNum/NumField";
  const std::pair<const char*, const char*> typed[] = {{"150", "99"}, {"0", "1"}, {"", "1"}, {"-4", "1"}, {"99", "99"}};
  for (const auto& [in, out] : typed) {
    keyboard("ClothBuyGrid", "buynum", in);
    EXPECT_EQ(uitest::Read(num), out) << in;
  }
  // The field still holds 99 from the last typed pair, so this press tries to leave the range at
  // the top. Below, BtnRemind is pressed at 1 in the same way and the number stays put.
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/BtnAdd"));
  EXPECT_EQ(uitest::Read(num), "99");
  keyboard("ClothBuyGrid", "buynum", "1");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/BtnRemind"));
  EXPECT_EQ(uitest::Read(num), "1");
  keyboard("ClothBuyGrid", "buynum", "12");
  web.answer("/invoke/itemshop/cloth_buy", R"({"error":"金币不足"})");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForWeb("/invoke/itemshop/cloth_buy"));
  // The form is compared with its order. It carries the id and the amount but no price or tier,
  // even though 12 pieces qualify for the discount.
  EXPECT_EQ(formOf("/invoke/itemshop/cloth_buy"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "9"}, {"amount", "12"}}));
  EXPECT_TRUE(runUntilAnswered([&] { return toastCount("金币不足") == 1; }, 5));
  settle(0.5);
  // A refused purchase shows the server's words and still ends with the dialog gone, unlike a
  // failed report, which stays open.
  EXPECT_EQ(ClothBuyGrid::Instance.get(), nullptr);
}

// The enrolment is answered with an error on purpose: the message must be shown and the list must
// be fetched again all the same. The button text then comes from the new `is_enroll` value in the
// reloaded list.
TEST_F(DesignDialogsTest, EnrollingSendsTheDesignAndReloadsTheOnSaleList) {
  web.answer(kSale, listOf({design(31, "Spring", 1, {{"is_enroll", 0}})}));
  open();
  ASSERT_TRUE(waitRows<SellingLimitPanelManager>(1));
  ASSERT_TRUE(uitest::Click(&row<SellingLimitPanelManager>(0)->signUpBtn->gameObject()));
  web.answer("/invoke/itemshop/cloth_enroll", R"({"error":"您已报名"})");
  // Replaced before the confirming click, so the reload that follows finds the design enrolled.
  // The row already on screen was built from the earlier reply with 0.
  web.answer(kSale, listOf({design(31, "Spring", 1, {{"is_enroll", 1}})}));
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Cloth_Baoming(Clone)/BtnOk"));
  ASSERT_TRUE(waitForWeb("/invoke/itemshop/cloth_enroll"));
  EXPECT_EQ(formOf("/invoke/itemshop/cloth_enroll"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "31"}}));
  EXPECT_TRUE(runUntilAnswered([&] { return toastCount("您已报名") == 1; }, 5));
  // The count runs over the whole test, so requests made while the centre opened are included in
  // the three.
  ASSERT_TRUE(waitForWeb(kSale, 3));
  ASSERT_TRUE(runUntilAnswered([this] { return read(row<SellingLimitPanelManager>(0), "BtnBaoming/Text") == "已报名"; }, 5));
  EXPECT_EQ(read(row<SellingLimitPanelManager>(0), "BtnBaoming/Text"), "已报名");
}

// An error reply leaves the list as it was and an ok reply removes the row, for both the
// reviewer's decision and the maker's withdrawal. Agreeing sends `pass` 1 and rejecting sends 2.
TEST_F(DesignDialogsTest, ReviewAndWithdrawalTakeTheRowOutOnlyWhenTheServerAgrees) {
  web.answer(kCheck, listOf({design(41, "Spring", 1), design(42, "Rain", 1)}));
  web.answer(kForeshow, listOf({design(43, "Mine", 1, {{"maker_id", kOwnId}}), design(44, "Theirs", 1)}));
  open();
  ASSERT_TRUE(uitest::Click(path("Tab5")));
  ASSERT_TRUE(waitRows<VerifyPanelManager>(2));
  ASSERT_TRUE(uitest::Click(&row<VerifyPanelManager>(0)->gameObject()));
  EXPECT_EQ(uitest::Read("Canvas/Panel_Cloth_Vertify(Clone)/Label"), "确认通过作品 Spring 上架");
  web.answer("/invoke/itemshop/check_cloth_publish", R"({"error":"不能审核自己的作品"})");
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Cloth_Vertify(Clone)/BtnAgree"));
  ASSERT_TRUE(waitForWeb("/invoke/itemshop/check_cloth_publish"));
  EXPECT_EQ(field(formOf("/invoke/itemshop/check_cloth_publish"), "pass"), "1");
  EXPECT_TRUE(runUntilAnswered([&] { return toastCount("不能审核自己的作品") == 1; }, 5));
  EXPECT_EQ(VerifyPanelManager::Instance->clothDataList.size(), 2u);
  // Lets the first dialog finish before another row is tapped, as the next clicks use the same
  // dialog path.
  settle(0.5);
  web.answer("/invoke/itemshop/check_cloth_publish", R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(&row<VerifyPanelManager>(1)->gameObject()));
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Cloth_Vertify(Clone)/BtnReject"));
  ASSERT_TRUE(waitForWeb("/invoke/itemshop/check_cloth_publish", 2));
  // Row 1 is design 42, so the id shows that the dialog took the tapped row and not the one
  // reviewed before. With 42 removed, "Spring" must be what remains in row 0.
  EXPECT_EQ(formOf("/invoke/itemshop/check_cloth_publish"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "42"}, {"pass", "2"}}));
  ASSERT_TRUE(runUntilAnswered([] { return VerifyPanelManager::Instance->clothDataList.size() == 1; }, 5));
  EXPECT_EQ(read(row<VerifyPanelManager>(0), "Name"), "Spring");

  ASSERT_TRUE(uitest::Click(path("Tab2")));
  ASSERT_TRUE(waitRows<NoticePanelManager>(2));
  ASSERT_TRUE(uitest::Click(&row<NoticePanelManager>(1)->gameObject()));  // another maker's: nothing
  settle(0.1);
  EXPECT_EQ(uitest::FindPath("Canvas/Panel_Cloth_Revert(Clone)"), nullptr);
  ASSERT_TRUE(uitest::Click(&row<NoticePanelManager>(0)->gameObject()));
  EXPECT_EQ(uitest::Read("Canvas/Panel_Cloth_Revert(Clone)/Label"), "确认撤回上架作品  Mine");
  web.answer("/invoke/itemshop/delete_cloth", R"({"error":"作品已上架"})");
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Cloth_Revert(Clone)/BtnOk"));
  // Nothing is awaited between the click and this check, so the withdrawal has to be answered
  // within the click itself. The review above goes through `waitForWeb` and `runUntilAnswered`
  // instead.
  EXPECT_EQ(toastCount("作品已上架"), 1u);
  EXPECT_EQ(NoticePanelManager::Instance->clothDataList.size(), 2u);
  web.answer("/invoke/itemshop/delete_cloth", R"({"result":"ok"})");
  // The same button is pressed again without reopening the dialog, which therefore has to survive
  // the refusal.
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Cloth_Revert(Clone)/BtnOk"));
  EXPECT_EQ(formOf("/invoke/itemshop/delete_cloth"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "43"}}));
  ASSERT_EQ(NoticePanelManager::Instance->clothDataList.size(), 1u);
  EXPECT_EQ(read(row<NoticePanelManager>(0), "Name"), "Theirs");
}

// A tap on a slot decides where the next photo name from the host goes. Photo1 is taken twice, so
// "r2b.png" replaces "r2.png" and the form still has one entry per slot, `file1` to `file3`.
TEST_F(DesignDialogsTest, AReportSendsOnePhotoASlotAndAFailureKeepsIt) {
  web.answer(kSale, listOf({design(51, "Spring", 1)}));
  open();
  ASSERT_TRUE(waitRows<SellingLimitPanelManager>(1));
  ASSERT_TRUE(uitest::Click(row<SellingLimitPanelManager>(0)->gameObject().FindChild("BtnJuBao")));
  const std::string dialog = "Canvas/Panel_Cloth_JuBao(Clone)";
  ASSERT_NE(ClothJuBaoGrid::Instance.get(), nullptr);
  const std::pair<const char*, const char*> photos[] = {{"Photo0", "r1.png"}, {"Photo1", "r2.png"}, {"Photo1", "r2b.png"}, {"Photo2", "r3.png"}};
  for (const auto& [slot, name] : photos) {
    ASSERT_TRUE(uitest::Click(dialog + "/" + slot));
    ASSERT_TRUE(HostEntry::Call("BaseData", "takeClothReportPhoto", name));
  }
  // Retaking a photo asks the host again, hence four calls for three slots.
  EXPECT_EQ(host.callsTo("startPhotoForClothReport").size(), 4u);
  keyboard("ClothJuBaoGrid", "contentInput", "抄袭");
  // The server knows no such path yet: a failure keeps everything.
  ASSERT_TRUE(uitest::Click(dialog + "/BtnOk"));
  ASSERT_TRUE(waitForWeb(kReport));
  EXPECT_TRUE(runUntilAnswered([&] { return toastCount(ClothJuBaoGrid::kFailed) == 1; }, 5));
  ASSERT_NE(ClothJuBaoGrid::Instance.get(), nullptr);
  web.answer(kReport, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(dialog + "/BtnOk"));
  ASSERT_TRUE(waitForWeb(kReport, 2));
  ASSERT_TRUE(runUntilAnswered([] { return ClothJuBaoGrid::Instance.get() == nullptr; }, 5));
  // `back()` picks the second attempt. Neither the text nor the photos were entered again after
  // the failure, so their presence here proves that the dialog kept them.
  EXPECT_EQ(web.requestsTo(kReport).back().form,
            (std::vector<std::pair<std::string, std::string>>{
                {"Token", kToken}, {"id", "51"}, {"content", "抄袭"}, {"file1", "r1.png"}, {"file2", "r2b.png"}, {"file3", "r3.png"}}));
  settle(0.5);
  EXPECT_EQ(ClothJuBaoGrid::Instance.get(), nullptr);
  // A photo named after the dialog closed goes nowhere.
  EXPECT_TRUE(HostEntry::Call("BaseData", "takeClothReportPhoto", "late.png"));
}

// The first report has six picture elements, one of them without `filename`, so five are kept
// while the detail has four places. The second report leaves out `cloth_id` and `content` and must
// still become a row.
TEST_F(DesignDialogsTest, TheReportListNamesTheReporterAndTheDetailShowsItsPhotos) {
  web.answer(kSale, listOf({design(61, "Spring", 1)}));
  Json reports = Json::array(
      {Json{{"id", 1}, {"cloth_id", 61}, {"user_id", 1234567}, {"nickname", "小鹿"}, {"content", "颜色抄袭"},
            {"pic_list", Json::array({Json{{"filename", "a.png"}}, Json{{"name", "x"}}, Json{{"filename", "b.png"}},
                                      Json{{"filename", "c.png"}}, Json{{"filename", "d.png"}}, Json{{"filename", "e.png"}}})}},
       Json{{"id", 2}, {"user_id", 42}, {"nickname", "星星"}, {"pic_list", Json::array({Json{{"filename", "f.png"}}, Json{{"filename", "g.png"}}})}}});
  web.answer("/invoke/itemshop/get_cloth_report_list", Json{{"list", reports}}.dump());
  open();
  ASSERT_TRUE(waitRows<SellingLimitPanelManager>(1));
  ASSERT_TRUE(uitest::Click(row<SellingLimitPanelManager>(0)->gameObject().FindChild("BtnShowReport")));
  ASSERT_TRUE(waitForWeb("/invoke/itemshop/get_cloth_report_list"));
  EXPECT_EQ(formOf("/invoke/itemshop/get_cloth_report_list"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"id", "61"}}));
  ClothJuBaoListGrid* list = ClothJuBaoListGrid::Instance.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->reportItemList.size(), 2u);
  EXPECT_EQ(uitest::Read(&list->reportItemList[0]->IdTxt->gameObject()), "1234567");
  EXPECT_EQ(list->reportDataList[0].picList.size(), 5u);  // the element without a file name skipped
  struct Case {
    size_t row;
    std::vector<bool> shown;
  };
  // Five pictures fill the four places and the fifth is not shown; two pictures leave the last two
  // places inactive. The fuller report comes first, so places left over from it would show up in
  // the second case.
  const Case cases[] = {{0, {true, true, true, true}}, {1, {true, true, false, false}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(uitest::Click(list->reportItemList[c.row]->gameObject().FindChild("BtnView")));
    ClothJuBaoInfoGrid* info = ClothJuBaoInfoGrid::Instance.get();
    ASSERT_NE(info, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(info->btnImgArr[i]->gameObject().activeSelf(), c.shown[i]) << c.row << " " << i;
    info->close();
    settle(0.5);
  }
}

}  // namespace
}  // namespace lumivale::testing
