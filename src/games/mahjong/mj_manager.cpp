// Until the game panel is built nothing creates the controller.

#include "games/mahjong/mj_manager.h"

namespace lumivale::MahJong {

void MaJiangManager::Awake() {}
void MaJiangManager::Start() {}
void MaJiangManager::Update() {}
void MaJiangManager::OnDestroy() {}
void MaJiangManager::showFan(int32_t) {}
void MaJiangManager::ShowUserInfo() {}
void MaJiangManager::leaveGame() {}
void MaJiangManager::hideBenReady() {}
void MaJiangManager::addUserInfo(const InventorySystem::GameData&) {}
void MaJiangManager::setReadyStatus(const InventorySystem::GameData&) {}
void MaJiangManager::removeUser(const InventorySystem::GameData&) {}
void MaJiangManager::gameBegin(int32_t, int32_t, int32_t) {}
void MaJiangManager::ShowMahJong(const std::vector<std::string>&) {}
void MaJiangManager::ShowMoMahJong(int32_t, int32_t, int32_t, int32_t) {}
void MaJiangManager::turnToPlayer(int32_t, int32_t) {}
void MaJiangManager::showDaMaJiang(int32_t, int32_t) {}
void MaJiangManager::nextSeatGetCard(int32_t, int32_t) {}
void MaJiangManager::showPengOprPanel(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::optional<std::vector<TakeItemData>>&) {}
void MaJiangManager::showPengInfo(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void MaJiangManager::showEndCards(const std::vector<UserShowCardData>&) {}
void MaJiangManager::showJiesuanPanel(int32_t, const std::optional<std::string>&, int32_t, int32_t, const std::vector<JiesuanScoreData>&) {}
void MaJiangManager::readyButton() {}
void MaJiangManager::readyAction(int32_t) {}
void MaJiangManager::quiteGame() {}
void MaJiangManager::showRuleOrNot(bool) {}
void MaJiangManager::showTimeReadyOrNot(bool) {}
void MaJiangManager::next() {}
void MaJiangManager::sendTOGetCard() {}
void MaJiangManager::sendDealCard(int32_t) {}
void MaJiangManager::sendMsgMf(int32_t, int32_t) {}
void MaJiangManager::showChiItems() {}
void MaJiangManager::OverTimer() {}
void MaJiangManager::CardDesktopShow() {}
bool MaJiangManager::CardDesktopShowOff() { return false; }
void MaJiangManager::SetHitPoint(int32_t, int32_t) {}
std::vector<int32_t> MaJiangManager::TransCard(const std::vector<std::string>&) { return {}; }
std::vector<int32_t>& MaJiangManager::SortCard(std::vector<int32_t>& cards) { return cards; }
void MaJiangManager::MyClone(int32_t) {}
void MaJiangManager::OthersClone() {}
void MaJiangManager::dealMajHong(int32_t) {}
void MaJiangManager::refreshMyMaHjong() {}
void MaJiangManager::removeMyCard(int32_t) {}

}  // namespace lumivale::MahJong

#include "games/mahjong/mj_opener.h"

namespace lumivale {
void MaJiangGameOpener::enterGameTable(engine::GameObject&) {}
void MaJiangGameOpener::showOprUI() {}
void MaJiangGameOpener::hideOprUI() {}
void MaJiangBaseOpener::open() {}
void MaJiangBase::choseBase(int32_t) {}
void MaJiangBase::close() {}
void MaJiangBase::Update() {}
}  // namespace lumivale
