/*
 * Turns queued loudspeaker messages into banners. Register fills the host entry's slot, whose
 * callback starts Scrolling on the live BaseData. That task takes texts from the front of the
 * queue, parses them with readMessage and passes the fields to ShowHornToast, which builds a
 * banner from the template and starts loadSprite for its picture. The queue and the isScrolling
 * flag live in BaseData, while HornEffectsController::instance links a new banner to its sender's
 * id.
 */
#include "social/horn/magic_horn.h"

#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/state/base_data_args.h"
#include "core/state/base_data_features.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "engine/resources.h"
#include "social/horn/horn_markup.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

struct HornMessage {
  int32_t sender_id = 0;
  std::string content;
  int32_t sender_sex = 0;
  std::string sender_nickname;
};

// All four members are required: if the text does not parse or one of them is missing, the result
// is empty and Scrolling drops the message.
std::optional<HornMessage> readMessage(const std::string& text) {
  std::string error;
  auto j = BaseDataArgs::parseObject(text, error);
  if (!j) return std::nullopt;
  auto id = BaseDataArgs::idMember(*j, "sender_id");
  auto content = BaseDataArgs::textMember(*j, "content");
  auto sex = BaseDataArgs::intMember(*j, "sender_sex");
  auto nickname = BaseDataArgs::textMember(*j, "sender_nickname");
  if (!id || !content || !sex || !nickname) return std::nullopt;
  return HornMessage{*id, std::move(*content), *sex, std::move(*nickname)};
}

ui::Text* bannerLabel(engine::GameObject& root, const char* name, glm::vec2 size, glm::vec2 at, int fontSize) {
  ui::Text* label = ui::Widgets::Label(&root, name, "", size, at);
  // Names and messages are shown as the players typed them.
  label->setSupportRichText(false);
  label->setFontSize(fontSize);
  label->alignment = ui::TextAnchor::MiddleLeft;
  label->setColor(ui::Color::White());
  return label;
}

}  // namespace

void HornEffectsController::viewPersonInfo() {
  // The id is 0 until setUserId runs, so a tap before that asks the host for nothing.
  if (userid > 0) HostMessage::showOtherInfo(userid);
}

std::string MagicHorn::pictureUrl(int32_t userId) {
  // Integer division sorts the pictures into folders of a thousand ids: 1234567 gives
  // character/1234/1234567.png, and 999 gives character/0/999.png.
  return HttpHelper::getWebResURL("character/" + std::to_string(userId / 1000) + "/" + std::to_string(userId) + ".png");
}

engine::Task MagicHorn::Scrolling(BaseData& data) {
  while (!data.m_MsgQueue.empty()) {
    // The text is moved out before pop_front destroys the element, and the task owns it across the
    // waits below, while the queue may grow.
    const std::string text = std::move(data.m_MsgQueue.front());
    data.m_MsgQueue.pop_front();
    data.isScrolling = true;
    auto message = readMessage(text);
    if (!message) {
      engine::Debug::LogWarning("ShowMagicHorn: a message without sender_id, content, sender_sex and sender_nickname is skipped");
      // Skipping happens before the waits, so a bad message costs no display time and the next one
      // is tried at once.
      continue;
    }
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas"))
      ShowHornToast(message->sender_id, message->sender_nickname, message->sender_sex, message->content, *canvas);
    // A banner lives 10 seconds but the next follows after 5, so two can be up together.
    co_await engine::seconds(kInterval);
    co_await engine::nextFrame();
  }
  data.isScrolling = false;
}

engine::GameObject* MagicHorn::ShowHornToast(int32_t userId, const std::string& nickname, int32_t sex,
                                             const std::string& content, engine::GameObject& parent) {
  // Returns at once when the template exists, so a banner can also be shown before Register has
  // run.
  RegisterPanel();
  engine::GameObject* banner = ui::Prefabs::Instantiate(kBanner, &parent);
  if (!banner) return nullptr;
  banner->transform().setLocalScale(glm::vec3(1));
  ui::RectTransform::Of(*banner).setAnchoredPosition({0, kHeight});
  if (auto* name = banner->FindChild("Name Text")) name->GetComponent<ui::Text>()->setText(nickname + ":");
  if (auto* text = banner->FindChild("Content Text")) text->GetComponent<ui::Text>()->setText(HornMarkup::filterContent(content));
  // Read only after Instantiate, because instance stands for the newest banner's controller and an
  // earlier read would give the previous one.
  HornEffectsController* controller = HornEffectsController::instance.get();
  if (auto* image = banner->FindChild("Image"); image && controller)
    controller->StartCoroutine(loadSprite(userId, sex, engine::Ref<ui::Image>(image->GetComponent<ui::Image>())));
  if (controller) controller->setUserId(userId);
  engine::GameObject::Destroy(banner, kLifetime);
  return banner;
}

engine::Task MagicHorn::loadSprite(int32_t userId, int32_t sex, engine::Ref<ui::Image> picture) {
  auto download = DownloadHandle::Start(pictureUrl(userId));
  co_await download->wait();
  if (download->hasError()) co_return;
  auto texture = download->texture();
  // A download that succeeds without a usable picture gets the packaged figure: sex 1 the male
  // one, any other value the female one.
  if (!texture || texture->width() <= 0)
    texture = engine::Resources::LoadTexture(sex == 1 ? "Player/default_male" : "Player/default_female");
  if (!texture) co_return;
  // The banner may have been destroyed during the download, so the Ref is resolved only now.
  if (ui::Image* image = picture.get()) image->sprite = ui::Sprite::FromTexture(texture);
}

void MagicHorn::RegisterPanel() {
  if (ui::Prefabs::Has(kBanner)) return;
  ui::Prefabs::Register(kBanner, [](engine::GameObject& root) {
    ui::RectTransform::Of(root).setSizeDelta({960, 180});
    ui::Image* back = root.AddComponent<ui::Image>();
    back->setColor(ui::Color{0.55f, 0.12f, 0.36f, 0.85f});
    root.AddComponent<HornEffectsController>();
    ui::Button* tap = root.AddComponent<ui::Button>();
    HornEffectsController* controller = root.GetComponent<HornEffectsController>();
    tap->onClick.AddListener([ref = engine::Ref<HornEffectsController>(controller)] {
      if (HornEffectsController* c = ref.get()) c->viewPersonInfo();
    });
    ui::Widgets::MakeImage(&root, "Image", {120, 160}, {-400, 0});
    bannerLabel(root, "Name Text", {700, 50}, {100, 45}, 34);
    bannerLabel(root, "Content Text", {700, 90}, {100, -30}, 32);
  });
}

void MagicHorn::Register() {
  RegisterPanel();
  BaseDataFeatures::slots().showMagicHorn = [] {
    // BaseData is looked up at each call, so the entry does nothing while none exists.
    if (BaseData* data = BaseData::instance.get()) data->StartCoroutine(Scrolling(*data));
  };
}

}  // namespace lumivale
