// Founding a family with the prop from the bag, with and without an emblem, and the prompt of a
// user who has none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "core/web/des_utils.h"
#include "inventory/items/tool_tip_setting.h"
#include "social/family/family_create.h"
#include "social/family/family_manager.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kPopup = "Canvas/FamilyCreatePanel(Clone)";

// Gives each test a scratch folder for picture files. The process id in its name keeps test
// processes running side by side from removing each other's files.
class FamilyCreateTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("family-create-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    FamilyFixture::TearDown();
  }
  // What the bag does with the founding prop "ga1".
  void useFoundingProp(int32_t itemId) {
    // Goes through the slot the bag calls instead of opening the popup directly, so the wiring
    // done at boot is tested too. The item id given here comes back as "item_id" in the found
    // request.
    const auto& open = InventorySystem::ItemUseSlots::slots().openFamilyCreate;
    ASSERT_TRUE(open) << "filled at boot";
    open(itemId);
    ASSERT_NE(FamilyCreateManager::Instance.get(), nullptr);
  }
  std::string picture(const platform::Bytes& bytes) {
    const auto path = (folder_ / "emblem.png").string();
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before its path is handed on. A second call overwrites the same
    // emblem.png.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(FamilyCreateTest, FoundingWithAnEmblemOpensTheNewFamilyAndUploadsTheEmblemWithItsDescriptor) {
  // A failed ASSERT inside a helper only returns from that helper. The macro ends the test as
  // well, which matters because the code below dereferences the popup's Instance.
  ASSERT_NO_FATAL_FAILURE(useFoundingProp(500));
  // The creation popup's picture: the host's picker answers with a local file.
  uitest::Click(uitest::FindPath(std::string(kPopup) + "/head_img"));
  EXPECT_EQ(host.callsTo("startPhoto").size(), 1u);
  const platform::Bytes bytes = png(180);
  const std::string path = picture(bytes);
  ASSERT_TRUE(HostEntry::Call("BaseData", "takePhoto", path));
  // The picture does not have to be there when the host's call returns, so the test waits for the
  // sprite before it reads the path.
  ASSERT_TRUE(runUntilAnswered([] { return FamilyCreateManager::Instance->head_img->sprite() != nullptr; }, 5));
  EXPECT_EQ(FamilyCreateManager::Instance->path, path);

  // The name through the host's keyboard.
  ASSERT_TRUE(uitest::Click(uitest::FindPath(std::string(kPopup) + "/name_text")));
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{0}, std::string("FamilyCreateManager"), std::string("name_text"),
                                       std::string("string"), std::string()}),
            1u);
  // "gameObject" and "inputField" repeat the names the popup gave to openKeyboard above; they lead
  // the typed text back to the right input.
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"FamilyCreateManager","inputField":"name_text","textInfo":"F"})"));

  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(std::string(kPopup) + "/BtnCreate")), glm::vec2(400, 680)) << "as the README says";
  // All three answers are scripted before the tap, because the found answer sets off the other two
  // requests without further input. Its gang_id 34 is what the upload's descriptor and the opened
  // panel show below.
  web.answer("/invoke/gang/found", R"({"gang_id":34})");
  web.answer("/invoke/gang/my_gang", myGang(34, 10).dump());
  web.answer("/invoke/upload/house_diy", "");
  ASSERT_TRUE(uitest::Click(uitest::FindPath(std::string(kPopup) + "/BtnCreate")));
  ASSERT_TRUE(waitForWeb("/invoke/gang/found"));
  // Form is a vector of pairs, so this compares the order of the fields as well as their values.
  EXPECT_EQ(formOf("/invoke/gang/found"), (Form{{"Token", kToken}, {"item_id", "500"}, {"name", "F"}}));
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang"));
  ASSERT_TRUE(waitForWeb("/invoke/upload/house_diy"));
  EXPECT_EQ(FamilyCreateManager::Instance.get(), nullptr) << "the popup closed at once";
  EXPECT_EQ(User::instance->gang_id, 34);
  ASSERT_NE(FamilyManager::Instance.get(), nullptr) << "the new family opens";
  EXPECT_EQ(FamilyManager::Instance->gang_id, 34);

  const auto upload = web.requestsTo("/invoke/upload/house_diy").back();
  ASSERT_EQ(upload.parts.size(), 4u);
  EXPECT_EQ(upload.parts[0].name, "Token");
  EXPECT_EQ(upload.parts[0].data, kToken);
  EXPECT_EQ(upload.parts[1].name, "types");
  EXPECT_EQ(upload.parts[1].data, "set,png");
  EXPECT_EQ(upload.parts[2].name, "file1");
  // Compared once encoded and once decoded, so the test also fails when Encode and Decode stop
  // being inverses of each other.
  EXPECT_EQ(upload.parts[2].data, DESUtils::Encode(R"({"userid":12,"gang_id":34})"));
  EXPECT_EQ(DESUtils::Decode(upload.parts[2].data), R"({"userid":12,"gang_id":34})");
  EXPECT_EQ(upload.parts[3].name, "file2");
  // Built from a range, not from a C string, so that zero bytes inside the PNG are compared too.
  EXPECT_EQ(upload.parts[3].data, std::string(bytes.begin(), bytes.end())) << "the picture file unchanged";
  EXPECT_EQ(toastCount("图标更新成功"), 1u);
}

TEST_F(FamilyCreateTest, AnEmptyNameIsAskedForAndAnAnswerWithoutAFamilyOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(useFoundingProp(500));
  uitest::Click(uitest::FindPath(std::string(kPopup) + "/BtnCreate"));
  settle();
  EXPECT_EQ(toastCount("请输入家族名称！"), 1u);
  EXPECT_NE(FamilyCreateManager::Instance.get(), nullptr) << "the popup stays open";
  EXPECT_EQ(web.count("/invoke/gang/found"), 0u);

  // Without a picture only the found request goes; an answer without "gang_id" does nothing.
  web.answer("/invoke/gang/found", "{}");
  // The popup left open by the refused tap is used again; only the name was missing.
  ASSERT_TRUE(uitest::Type(std::string(kPopup) + "/name_text", "测试家族"));
  uitest::Click(uitest::FindPath(std::string(kPopup) + "/BtnCreate"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/found"));
  // Gives a follow-up request time to appear. Without the pause the zero counts below could pass
  // simply because they were read too early.
  settle(0.5);
  EXPECT_EQ(web.count("/invoke/gang/my_gang"), 0u);
  EXPECT_EQ(web.count("/invoke/upload/house_diy"), 0u);
  EXPECT_EQ(User::instance->gang_id, 0);

  // A refusal is shown; nothing is uploaded.
  ASSERT_NO_FATAL_FAILURE(useFoundingProp(501));
  web.answer("/invoke/gang/found", R"({"error":"家族名称已存在"})");
  ASSERT_TRUE(uitest::Type(std::string(kPopup) + "/name_text", "测试家族"));
  uitest::Click(uitest::FindPath(std::string(kPopup) + "/BtnCreate"));
  // Requests are counted over the whole test: the first was answered with "{}" above, the second
  // is this one.
  ASSERT_TRUE(waitForWeb("/invoke/gang/found", 2));
  EXPECT_EQ(toastCount("家族名称已存在"), 1u);
  EXPECT_EQ(web.count("/invoke/gang/my_gang"), 0u);
}

TEST_F(FamilyCreateTest, APickedPathThatReachesElsewhereIsNotTaken) {
  ASSERT_NO_FATAL_FAILURE(useFoundingProp(500));
  // One path for each form that must be turned down: a step to the parent folder, a scheme, a
  // query and a fragment. All four are sent before the check, so a single one that got through
  // would leave path non-empty.
  for (const char* path : {"/sdcard/../etc/passwd", "file:///etc/passwd", "/sdcard/a.png?x", "/sdcard/a.png#x"})
    HostEntry::Call("BaseData", "takePhoto", path);
  settle();
  EXPECT_EQ(FamilyCreateManager::Instance->path, "");
  EXPECT_EQ(FamilyCreateManager::Instance->head_img->sprite(), nullptr);
  // A file that is no picture keeps the old one.
  const auto text = (folder_ / "note.png").string();
  // The name ends in .png but the content is text, so only reading the file can tell that it is no
  // picture.
  std::ofstream(text) << "not a picture";
  HostEntry::Call("BaseData", "takePhoto", text);
  settle(0.5);
  // No picture was taken before in this test, so keeping the old one means that the sprite is
  // still null.
  EXPECT_EQ(FamilyCreateManager::Instance->head_img->sprite(), nullptr);
  EXPECT_TRUE(log.contains("错误"));
}

TEST_F(FamilyCreateTest, ThePromptLeadsToThePropsShopAndKeepsTheRoomHidden) {
  // The error in place of a family is what makes showMyGangInfo end in the FamilyBuyOrder prompt
  // and not in the family panel.
  web.answer("/invoke/gang/my_gang", R"({"error":"您还没有家族"})");
  FamilyManagerOpener::Instance->showMyGangInfo();
  ASSERT_TRUE(waitForWeb("/invoke/gang/my_gang"));
  ASSERT_NE(FamilyBuyOrder::Instance.get(), nullptr);
  int shops = 0;
  FamilyBuyOrder::openPropShop = [&] { ++shops; };
  // Taken as a starting count, since the same host call may already have been made; the tap has to
  // add exactly one.
  const size_t hidden = hostCalls("controlRoomUIShow", {int32_t{1}});
  ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/FamilyBuyOrderPanel(Clone)/BtnBuy")));
  settle(1);
  EXPECT_EQ(shops, 1);
  EXPECT_EQ(hostCalls("controlRoomUIShow", {int32_t{1}}), hidden + 1);
  EXPECT_EQ(FamilyBuyOrder::Instance.get(), nullptr);
  // The hook is static and holds a reference to the local shops, so it must be cleared before the
  // test returns.
  FamilyBuyOrder::openPropShop = nullptr;
}

}  // namespace
}  // namespace lumivale
