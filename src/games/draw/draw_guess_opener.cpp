/*
 * Takes this client into and out of a draw-and-guess table and replays drawing actions on its
 * board. Opening creates the canvas on first use, shows it and restarts the two point-queue tasks;
 * closing only hides it, so the same canvas serves the next game. Replayed actions enter through
 * operate, whose number picks a handler, and the handlers do nothing unless the board is showing.
 * Points arrive separately through the board's receive queue, so the end of a line has to wait for
 * that queue to empty.
 */
#include "games/draw/draw_guess_opener.h"

#include "core/bus/e_model_message.h"
#include "core/bus/message.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "games/draw/draw_canvas.h"
#include "games/draw/game_manager.h"
#include "scene/menus/room_view.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace Logic = Tracewood::SketchAndFill::Logic;

namespace {

void send(const char* code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

// The board's point-queue tasks run here, one of each: a restart stops the pair running.
class DrawQueueTasks : public engine::Behaviour, public engine::NotCopied {};

// The check covers parents too: a board under a hidden canvas counts as not shown, and callers
// must handle the null.
Logic::GameManager* shownBoard() {
  Logic::GameManager* board = Logic::GameManager::instance();
  return board && board->gameObject().activeInHierarchy() ? board : nullptr;
}

}  // namespace

// A bar that is already assigned is kept. If none is found, the reference stays empty and
// hideOprUI and showOprUI skip that part.
void DrawGuessOpener::Start() {
  if (!bottomBtn.get())
    if (Bottom* bar = Bottom::Instance.get()) bottomBtn = &bar->gameObject();
}

// False both before the canvas has been made and while it is hidden.
bool DrawGuessOpener::canvasShown() const {
  const engine::GameObject* c = paitObj.get();
  return c && c->activeInHierarchy();
}

// Only sends the request for the seat in the tapped object's record; no panel or canvas is opened
// here.
void DrawGuessOpener::enterGameTable(engine::GameObject& target) {
  // A game runs at this client's table: a tap on another table asks for nothing.
  if (canvasShown()) return;
  const ObjProperty* p = target.GetComponent<ObjProperty>();
  if (!p) {
    Log4U::LogWarning("draw-and-guess table without its record:", target.name());
    return;
  }
  Json body = Json::object();
  body["seat"] = p->seatId(0);
  body["pass"] = "";
  send("Oa", std::move(body));
}

// Pairs with showOprUI: the bar, the room view's buttons and the microphone setting change
// together, so a change to one method needs its match in the other.
void DrawGuessOpener::hideOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(false);
  // The bar's buttons live on the room view, not under the bar's object.
  ShowRoomViewButtons(false);
  Bottom::showMicOrNot(3, this);
}

void DrawGuessOpener::showOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(true);
  ShowRoomViewButtons(true);
  Bottom::showMicOrNot(0, this);
}

// Returns the existing canvas while it lives and builds a new one otherwise. The template is
// registered before Instantiate because it is looked up by name. The result is null when there is
// no root canvas or the template yields nothing.
engine::GameObject* DrawGuessOpener::canvas() {
  if (engine::GameObject* c = paitObj.get()) return c;
  ui::Canvas* root = ui::Canvas::Find();
  if (!root) return nullptr;
  Logic::RegisterDrawCanvas();
  engine::GameObject* made = ui::Prefabs::Instantiate(Logic::kDrawCanvasPrefab, &root->gameObject());
  if (!made) return nullptr;
  made->setName("DrawGuessCanvas");
  paitObj = made;
  return made;
}

// True only if the popup really opened. The template is not registered here, so
// RegisterDrawGamePanels must have run before, or the answer is false.
bool DrawGuessOpener::openWaitingRoom() {
  if (ui::Prefabs::Has(kWaitingRoom) && OpenPanelPopup(gameObject(), kWaitingRoom)) return true;
  return false;
}

void DrawGuessOpener::openDrawCanvas() {
  engine::GameObject* c = canvas();
  if (!c) return;
  c->SetActive(true);
  // A reused canvas may have had other panels added after it, so it is moved to the end of its
  // siblings on each opening.
  c->SetAsLastSibling();
  Logic::GameManager* board = c->GetComponent<Logic::GameManager>();
  if (!board) return;
  // The queue tasks have a component of their own so that StopAllCoroutines ends just these two.
  // On the opener itself it would also cut off a running ToolClickEvent or
  // LineFeatureOnClickReleased.
  DrawQueueTasks* tasks = gameObject().GetComponent<DrawQueueTasks>();
  if (!tasks) tasks = gameObject().AddComponent<DrawQueueTasks>();
  // Without this, reopening the canvas would leave two loops working on each queue.
  tasks->StopAllCoroutines();
  tasks->StartCoroutine(board->BeginHandleSendPosQueue());
  tasks->StartCoroutine(board->BeginHandleReceivePosQueue());
}

// The reference is kept, so canvas() finds the same object next time; meanwhile shownBoard gives
// null and replayed actions are ignored.
void DrawGuessOpener::closeDrawCanvas() {
  if (engine::GameObject* c = paitObj.get()) c->SetActive(false);
}

// Only puts the question, with QUIT_DRAW_GAME as the dialog's message; the leaving itself is done
// in confirmQuite.
void DrawGuessOpener::quitGame() {
  if (!TipsOpener::Instance.get()) return;
  if (ResultTips* dialog = TipsOpener::confirmDialog())
    dialog->init("确定退出游戏吗？", EModelMessage::QUIT_DRAW_GAME, std::any());
}

void DrawGuessOpener::confirmQuite() {
  send("Op", Json::object());
  closeDrawCanvas();
  showOprUI();
}

// ---- the replay ----

void DrawGuessOpener::operate(int type, const std::string& toolName, const std::string& toolContentName, int thicknessId,
                              glm::vec3 position) {
  // Unlisted numbers, such as 17, are ignored. Tool changes and line ends are started as
  // coroutines because they may have to wait; the other cases finish within this call.
  switch (type) {
    case 7: ChangeCursorToArrow(); break;
    case 8: ChangeCursorToCurrentSprite(); break;
    case 9: PreviousButtonClickEvent(); break;
    case 10: NextButtonClickEvent(); break;
    case 11: ToolContentClickEvent(toolContentName); break;
    case 12: StartCoroutine(ToolClickEvent(toolName)); break;
    case 13: ShowTrashConfirmDialog(); break;
    case 14: ThicknessSizeEvent(thicknessId); break;
    case 15: RedoClickEvent(); break;
    case 16: UndoClickEvent(); break;
    case 18: LineFeatureOnClickBegan(); break;
    case 19: StartCoroutine(LineFeatureOnClickReleased()); break;
    case 20: StampFeatureOnClickBegan(position); break;
    case 21: StampFeatureOnClickReleased(); break;
    case 22: FillFeatureOnClickBegan(position); break;
    case 23: FillFeatureOnClickReleased(); break;
    default: break;
  }
}

void DrawGuessOpener::ChangeCursorToArrow() {
  if (Logic::GameManager* board = shownBoard()) board->ChangeCursorToArrow();
}

void DrawGuessOpener::ChangeCursorToCurrentSprite() {
  if (Logic::GameManager* board = shownBoard()) board->ChangeCursorToCurrentSprite();
}

void DrawGuessOpener::PreviousButtonClickEvent() {
  if (Logic::GameManager* board = shownBoard()) board->PreviousShape();
}

void DrawGuessOpener::NextButtonClickEvent() {
  if (Logic::GameManager* board = shownBoard()) board->NextShape();
}

// Searches just the current tool's contents, so the tool's own event has to be replayed first. The
// first object with the name is selected, and an unknown name changes nothing.
void DrawGuessOpener::ToolContentClickEvent(const std::string& toolContentName) {
  Logic::GameManager* board = shownBoard();
  if (!board) return;
  Logic::Tool* tool = board->currentTool.get();
  if (!tool) {
    Log4U::LogInfo("currentToolContent is undefined");
    return;
  }
  for (auto& entry : tool->contents)
    if (engine::GameObject* go = entry.get(); go && go->name() == toolContentName) {
      board->SelectToolContent(go->GetComponent<Logic::ToolContent>());
      return;
    }
}

// The name is taken by value because the coroutine can outlive the caller's string once it has
// suspended.
engine::Task DrawGuessOpener::ToolClickEvent(std::string toolName) {
  Logic::GameManager* board = shownBoard();
  if (!board) co_return;
  engine::Ref<Logic::GameManager> kept = board;
  // A canvas that has just been opened may not have its tools yet, so one frame is allowed for
  // them. The board can go away during that frame, hence the fresh look through the reference
  // afterwards.
  if (board->tools.empty()) co_await engine::nextFrame();
  board = kept.get();
  if (!board) co_return;
  board->SwitchTool(board->FindTool(toolName), false);
}

// Clears the current shape immediately; no dialog is shown on the replaying side.
void DrawGuessOpener::ShowTrashConfirmDialog() {
  if (Logic::GameManager* board = shownBoard()) board->CleanCurrentShapeScreen();
}

void DrawGuessOpener::ThicknessSizeEvent(int thicknessId) {
  Logic::GameManager* board = shownBoard();
  if (!board) return;
  Logic::Tool* tool = board->currentTool.get();
  // Thickness applies to line tools alone, so for a stamp or fill tool the event leaves the
  // current choice untouched.
  if (!tool || tool->feature != Logic::ToolFeature::Line || board->thicknessSizeImages.empty()) return;
  // Reset before the search, so an id that matches no image leaves no thickness selected instead
  // of the old one. With id 2, the loop stops at the image whose ThicknessSize has id 2.
  board->currentThickness = nullptr;
  for (auto& image : board->thicknessSizeImages)
    if (ui::Image* i = image.get())
      if (auto* size = i->gameObject().GetComponent<Logic::ThicknessSize>(); size && size->thicknessId == thicknessId) {
        board->currentThickness = size;
        break;
      }
  // Runs after the search so that the colours follow the new choice, including the case where
  // nothing matched.
  board->ChangeThicknessSizeColor();
}

void DrawGuessOpener::RedoClickEvent() {
  Logic::GameManager* board = shownBoard();
  if (!board) return;
  Logic::GameManager::interactable = false;
  if (Logic::History* history = board->currentHistory()) history->Redo();
}

void DrawGuessOpener::UndoClickEvent() {
  if (Logic::GameManager* board = shownBoard())
    if (Logic::History* history = board->currentHistory()) history->UnDo();
}

void DrawGuessOpener::LineFeatureOnClickBegan() {
  Logic::GameManager* board = shownBoard();
  if (!board) return;
  // The stroke before ends as the drawer's ended: a tap leaves a dot there, or nothing.
  board->closeReplayedStroke();
  board->LineFeatureOnClickBegan();
  // Stays set while the stroke's points are replayed; LineFeatureOnClickReleased clears it after
  // the queue has drained.
  board->isDrawing = true;
}

// The release can arrive while points of the same stroke are still queued. With 12 points waiting,
// the stroke stays open until the count reaches 0; ending it sooner would cut off its tail.
engine::Task DrawGuessOpener::LineFeatureOnClickReleased() {
  Logic::GameManager* board = shownBoard();
  if (!board) co_return;
  engine::Ref<Logic::GameManager> kept = board;
  // A vanished board also ends the wait, since its queue could never be seen to empty; the check
  // after it then skips the release.
  co_await engine::until([kept] { return !kept.get() || kept.get()->_receivePosQueue.Count() == 0; });
  if (Logic::GameManager* b = kept.get()) {
    b->LineFeatureOnClickReleased();
    b->isDrawing = false;
  }
}

// The position comes with the press alone; the matching release takes none. The fill pair below
// works the same way.
void DrawGuessOpener::StampFeatureOnClickBegan(glm::vec3 position) {
  if (Logic::GameManager* board = shownBoard()) board->StampFeatureOnClickBegan(position);
}

void DrawGuessOpener::StampFeatureOnClickReleased() {
  if (Logic::GameManager* board = shownBoard()) board->StampFeatureOnClickReleased();
}

void DrawGuessOpener::FillFeatureOnClickBegan(glm::vec3 position) {
  if (Logic::GameManager* board = shownBoard()) board->FillFeatureOnClickBegan(position);
}

void DrawGuessOpener::FillFeatureOnClickReleased() {
  if (Logic::GameManager* board = shownBoard()) board->FillFeatureOnClickReleased();
}

}  // namespace lumivale
