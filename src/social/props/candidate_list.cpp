/*
 * Shows a scrolling list of candidates, each row with a remove button, and gives the remaining ids
 * as text. Make sets the row kind and default picture, which must be in place before ShowList
 * builds rows. A removal takes the candidate out of itemList and then rebuilds all rows from what
 * is left, so positions never need to be patched.
 */
#include "social/props/candidate_list.h"

#include "core/web/global_vars.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/widgets.h"

namespace lumivale {

void PersonItemBase::SetItem(std::shared_ptr<SelectUserData> candidate, const std::string& pictureDefault) {
  userData = std::move(candidate);
  if (!userData) return;
  if (ui::Text* t = NameText.get()) t->setText(userData->nickname);
  if (ui::Text* t = levelText.get()) t->setText(std::to_string(userData->level));
  const int32_t id = userData->user_id;
  // Pictures are grouped in folders by thousands: id 12345 is read from "user/12/12345.png".
  StartCoroutine(family::showPicture(GlobalVars::getWebResURL("user/" + std::to_string(id / 1000) + "/" + std::to_string(id) +
                                                              ".png?default=" + pictureDefault),
                                     engine::Ref<BaseImage>(usrImg.get()), false));
  setSex(userData->sex);
}

void PersonItemBase::setSex(int32_t sex) {
  if (ui::Image* i = sexImg.get()) i->sprite = sex == 1 ? boySp : girlSp;
}

void PersonItemBase::del() {
  CandidateRows* rows = list.get();
  if (!rows || !userData) return;
  // The rebuild destroys the very row whose button called this, so nothing of the row may be used
  // after it.
  rows->refreshItem(rows->removeUserData(userData));
}

// Replaces the data but appends the rows, so old rows must be cleared first, as refreshItem does.
void CandidateRows::ShowList(const SelectUserList& list) {
  itemList = list;
  for (const auto& candidate : itemList) CreateOneItem(candidate);
  if (personItemList.size() > 4)
    if (ui::RectTransform* area = content.get())
      area->setSizeDelta({kWidth, kRowHeight * static_cast<float>(personItemList.size()) + 4});
}

void CandidateRows::CreateOneItem(const std::shared_ptr<SelectUserData>& candidate) {
  engine::GameObject* area = content.get() ? &content->gameObject() : nullptr;
  if (!area || !candidate) return;
  // The number of existing rows is the index of this one, so the row is added to personItemList
  // only at the end.
  const float y = -(4 + kRowHeight * static_cast<float>(personItemList.size()) + kRowHeight / 2);
  engine::GameObject* row = ui::Widgets::Object(area, "PersonItem", {kWidth - 10, kRowHeight - 6}, {kWidth / 2, y});
  auto& rect = ui::RectTransform::Of(*row);
  rect.setAnchors({0, 1}, {0, 1});
  rect.setAnchoredPosition({kWidth / 2, y});
  row->setLayer(area->layer());
  row->AddComponent<ui::Image>()->setColor(ui::Color{0.95f, 0.93f, 0.97f, 1});
  PersonItemBase* item = voteRows ? static_cast<PersonItemBase*>(row->AddComponent<VotePersonItem>())
                                  : static_cast<PersonItemBase*>(row->AddComponent<SelectPersonItem>());
  item->list = this;
  item->usrImg = familyparts::Round(*row, "usrImg", {80, 80}, {-160, 0});
  item->NameText = familyparts::Plain(*row, "NameText", {180, 40}, {-20, 16}, 26);
  item->levelText = familyparts::Plain(*row, "levelText", {180, 30}, {-20, -22}, 22);
  item->sexImg = ui::Widgets::MakeImage(row, "sexImg", {30, 30}, {100, 0});
  item->girlSp = familyparts::SexIcon(0);
  item->boySp = familyparts::SexIcon(1);
  familyparts::PanelButton(*row, "BtnDel", "移除", {170, 0}, item, &PersonItemBase::del, {80, 60});
  // Comes after the widgets and both sex icons are set, because SetItem writes to them straight
  // away.
  item->SetItem(candidate, pictureDefault);
  personItemList.push_back(item);
}

void CandidateRows::clearPanel() {
  for (auto& row : personItemList)
    if (PersonItemBase* r = row.get()) engine::GameObject::Destroy(&r->gameObject());
  personItemList.clear();
}

SelectUserList CandidateRows::removeUserData(const std::shared_ptr<SelectUserData>& candidate) {
  // Compares pointers, not user ids: another entry with the same id stays.
  std::erase(itemList, candidate);
  return itemList;
}

void CandidateRows::refreshItem(const SelectUserList& list) {
  clearPanel();
  ShowList(list);
}

// Ids 7 and 12 give "7,12"; an empty list gives an empty string.
std::string CandidateRows::userIds() const {
  std::string ids;
  for (const auto& c : itemList) {
    if (!ids.empty()) ids += ',';
    ids += std::to_string(c->user_id);
  }
  return ids;
}

CandidateRows* CandidateRows::Make(engine::GameObject& panel, bool voteRows, std::string pictureDefault) {
  ui::ScrollRect* view = ui::Widgets::MakeScrollView(&panel, "List", {kWidth, 4 * kRowHeight + 4}, {kWidth, 4 * kRowHeight + 4}, {0, 10});
  auto* rows = panel.AddComponent<CandidateRows>();
  rows->content = view->content.get();
  rows->voteRows = voteRows;
  rows->pictureDefault = std::move(pictureDefault);
  return rows;
}

}  // namespace lumivale
