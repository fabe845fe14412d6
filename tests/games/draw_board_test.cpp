// The drawing kit and the board: strokes, the undo history, fills, stamps, tools, and the relay
// that keeps a guesser's board like the drawer's. The board is driven by touches on the drawing
// area and its buttons, as a player would, and by the server's frames on the loopback socket.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/time.h"
#include "games/draw/draw_canvas.h"
#include "games/draw/draw_guess_opener.h"
#include "games/draw/game_manager.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"

namespace lumivale::testing {
namespace {

using namespace Tracewood::SketchAndFill::Logic;

constexpr const char* kCanvas = "Canvas/DrawGuessCanvas";

// Runs four lists of points through Line twice, with the renderer showing the raw points and then
// the smoothed path. In the third case 0.01 is kept as the second point although it is close to
// the first, 0.07 is kept at 0.06 from it, 0.1 is dropped at 0.03 from 0.07, and 0.2 is kept. The
// first case shows that two equal points still make a line of two, while a third equal one is
// dropped.
TEST(DrawKitLine, KeepsTheFirstTwoPointsAndThenOnlyPointsFarEnoughApart) {
  engine::Engine engine;
  struct Case {
    std::vector<glm::vec2> added;
    std::vector<glm::vec2> kept;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {{{0, 0}, {0.01f, 0}, {0.02f, 0}}, {{0, 0}, {0.01f, 0}}},
      {{{0, 0}, {0.01f, 0}, {0.07f, 0}, {0.1f, 0}, {0.2f, 0}}, {{0, 0}, {0.01f, 0}, {0.07f, 0}, {0.2f, 0}}},
      {{{1, 1}, {1, 1.049f}, {1, 1.2f}}, {{1, 1}, {1, 1.049f}, {1, 1.2f}}},
  };
  for (bool bezier : {false, true})
    for (const Case& c : cases) {
      engine::GameObject* go = engine::GameObject::Create("Line");
      auto* renderer = go->AddComponent<engine::LineRenderer>();
      auto* line = go->AddComponent<Line>();
      line->useBezier = bezier;
      // The depth of 5 goes in on purpose: the check below expects 0, so a point that kept its
      // incoming depth would fail.
      for (glm::vec2 p : c.added) line->AddPoint({p, 5});
      ASSERT_EQ(line->points.size(), c.kept.size());
      for (size_t i = 0; i < c.kept.size(); ++i) {
        EXPECT_EQ(glm::vec2(line->points[i]), c.kept[i]) << i;
        EXPECT_EQ(line->points[i].z, 0) << "the depth is the line's own";
      }
      const auto& shown = renderer->positions();
      if (!bezier) {
        EXPECT_EQ(shown, line->points);
      } else {
        // The smoothed path runs through every kept point, in order.
        ASSERT_GE(shown.size(), line->points.size());
        // The index moves forward and never back, so finding each point also proves the order. It
        // stays on the vertex it matched, which lets the two equal points of the first case share
        // one vertex. If a point is missing, the index runs to the end and the later points fail
        // as well.
        size_t at = 0;
        for (const glm::vec3& p : line->points) {
          while (at < shown.size() && glm::distance(shown[at], p) > 1e-6f) ++at;
          EXPECT_LT(at, shown.size()) << "kept point missing from the path";
        }
        EXPECT_EQ(shown.back(), line->points.back());
      }
      engine::GameObject::Destroy(go);
      // A frame runs after the destroy, so that the next case does not begin with the old line
      // still waiting to go.
      engine.step(1.0 / 60);
    }
}

// The cases fix seven significant digits with trailing zeros dropped: 123.456789 becomes 123.4568,
// 3001.234 just fits, and 2.0 loses its point. A very small number switches to an exponent of two
// digits, as 1e-08.
TEST(DrawWireNumbers, AreWrittenInTheGeneralFormat) {
  const std::pair<float, const char*> cases[] = {{1.5f, "1.5"},      {2.0f, "2"},          {-0.25f, "-0.25"},
                                                 {0.1f, "0.1"},      {3001.234f, "3001.234"}, {0.0f, "0"},
                                                 {1e-8f, "1e-08"},   {-7.0f, "-7"},        {123.456789f, "123.4568"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), text) << value;
}

// Opens a board on the loopback connection for each test and gives the tests a player's moves:
// clicks on controls, strokes and taps on the drawing area. The helpers below read the result back
// from the current contents, the undo history and the frames the server received.
class DrawBoardTest : public WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    auto* openers = engine::GameObject::Create("DrawOpeners");
    ASSERT_NE(engine::ComponentRegistry::Create("DrawGuessOpener", *openers, nlohmann::json::object()), nullptr);
    // The opener is created by its registered name, and frames run before Instance is read. The
    // canvas then gets three more frames, because the tests need a board whose tools are already
    // set up.
    engine.stepFrames(2);
    opener = DrawGuessOpener::Instance.get();
    ASSERT_NE(opener, nullptr);
    opener->openDrawCanvas();
    engine.stepFrames(3);
    board = GameManager::instance();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isInitTool);
  }

  // The screen point of a board position given from the drawing area's centre, in board units.
  glm::vec2 screenAt(glm::vec2 fromCentre) const {
    // The area's centre is divided by 100 to turn it into board units, then the offset is added
    // and the drawing camera projects the sum to the screen. boardAt gives the same world point
    // without the projection, so a touch and the coordinates sent for it can be compared.
    const glm::vec3 world = kBoardOrigin + glm::vec3(kDrawAreaCentre / 100.0f + fromCentre, 0);
    return glm::vec2(board->drawCamera->WorldToScreenPoint(world));
  }
  static glm::vec3 boardAt(glm::vec2 fromCentre) { return kBoardOrigin + glm::vec3(kDrawAreaCentre / 100.0f + fromCentre, 0); }

  void click(const std::string& path) { ASSERT_TRUE(uitest::Click(std::string(kCanvas) + "/" + path)) << path; }
  // A control of the drawer's, and its "Of" gone out.
  void control(const std::string& path) {
    // The count is taken before the click, so the wait ends on a frame this click caused and not
    // on an earlier one. Use click instead for a control that is expected to send nothing, since
    // this helper fails when no "Of" arrives.
    const size_t before = server.framesOf("Of").size();
    click(path);
    ASSERT_TRUE(waitForFrames("Of", before + 1)) << path;
  }
  void chooseTool(const std::string& tool) { control("DrawToolset/" + tool); }
  void chooseContent(const std::string& content) { control("DrawToolset/ToolContents/" + content); }

  // A finger drawn along the points, one frame each.
  void stroke(const std::vector<glm::vec2>& points, int finger = 0) {
    engine::Input::Press(screenAt(points.front()), finger);
    engine.stepFrames(1);
    for (size_t i = 1; i < points.size(); ++i) {
      engine::Input::Move(screenAt(points[i]), finger);
      engine.stepFrames(1);
    }
    engine::Input::Release(screenAt(points.back()), finger);
    engine.stepFrames(3);
  }
  void tapBoard(glm::vec2 at) {
    engine::Input::Tap(screenAt(at));
    engine.advance(0.2);
    engine.stepFrames(2);
  }

  DrawingContents* contents() const { return board->currentContents(); }
  History* history() const { return board->currentHistory(); }
  // Returns the direct children of the current contents in child order. Hidden ones are included,
  // so an undone stroke still counts, while those already marked for destruction are left out.
  std::vector<engine::GameObject*> drawn(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    engine::GameObject& holder = contents()->gameObject();
    for (size_t i = 0; i < holder.childCount(); ++i)
      if (holder.child(i)->name() == name && !holder.child(i)->pendingDestroy()) out.push_back(holder.child(i));
    return out;
  }
  std::vector<std::string> sent(std::string_view code) const {
    std::vector<std::string> out;
    for (const auto& f : server.framesOf(code)) out.push_back(f.body);
    return out;
  }
  // The part that the bucket tests fill; null when the board has no such object.
  ShapePart* sheet() const {
    engine::GameObject* go = engine::GameObject::Find("DrawBoard/Shapes/Paper/Parts/Sheet");
    return go ? go->GetComponent<ShapePart>() : nullptr;
  }

  DrawGuessOpener* opener = nullptr;
  GameManager* board = nullptr;
};

TEST_F(DrawBoardTest, FillsUndoToTheColourBeforeThemAndRedoAgain) {
  ShapePart* part = sheet();
  ASSERT_NE(part, nullptr);
  // Read before the first fill, because filling may change the part's order and undoing the first
  // fill has to bring this value back.
  const int initialOrder = part->initialSortingOrder;
  chooseTool("BucketTool");
  chooseContent("BucketTool_red");
  const ui::Color red = firstColor(board->currentToolContent->gradientColor);
  tapBoard({0, 0});
  tapBoard({1, 1});  // the same colour on the same part again: no new step
  chooseContent("BucketTool_blue");
  const ui::Color blue = firstColor(board->currentToolContent->gradientColor);
  tapBoard({0, 0});
  // Three taps leave two steps, red and blue, since the second red tap met a part that already had
  // that colour.
  ASSERT_EQ(history()->GetPoolSize(), 2);
  EXPECT_EQ(part->targetColor, blue);

  ui::Button* undo = uitest::Widget<ui::Button>(std::string(kCanvas) + "/DrawToolset/UndoButton");
  ui::Button* redo = uitest::Widget<ui::Button>(std::string(kCanvas) + "/DrawToolset/RedoButton");
  ASSERT_TRUE(undo && redo);
  struct Step {
    const char* button;
    ui::Color colour;
    bool undoOn, redoOn;
  };
  // Each row gives the colour and the button states after its click. With two steps, one undo
  // leaves red with a step on either side, so both buttons work. A second undo goes back to the
  // white from before any fill and switches Undo off, and the two redos run the same way back
  // until Redo is off.
  const Step steps[] = {{"UndoButton", red, true, true},
                        {"UndoButton", ui::Color::White(), false, true},
                        {"RedoButton", red, true, true},
                        {"RedoButton", blue, true, false}};
  for (const Step& s : steps) {
    click(std::string("DrawToolset/") + s.button);
    EXPECT_EQ(part->targetColor, s.colour) << s.button;
    EXPECT_EQ(undo->interactable(), s.undoOn) << s.button;
    EXPECT_EQ(redo->interactable(), s.redoOn) << s.button;
  }
  click("DrawToolset/UndoButton");
  click("DrawToolset/UndoButton");
  EXPECT_EQ(part->renderer()->sortingOrder, initialOrder) << "the first fill undone: the part's own order";
  // targetColor changes with the click, but the colour on screen moves towards it over time. The
  // renderer is therefore compared after two seconds have passed.
  engine.advance(2);
  EXPECT_EQ(part->renderer()->color, ui::Color::White()) << "the part fades back to white";
}

// Draws two strokes, undoes the second and draws a third. The history then holds the first and the
// third, and the stroke that could have been redone is destroyed with its step.
TEST_F(DrawBoardTest, ANewStepAfterAnUndoDropsTheRedoTailAndItsStrokes) {
  stroke({{-2, 0}, {-1, 0.5f}, {0, 0}, {1, 0.5f}});
  stroke({{-2, -2}, {-1, -2}, {0, -2}});
  ASSERT_EQ(drawn("Line").size(), 2u);
  click("DrawToolset/UndoButton");
  // At this point the stroke is hidden and not destroyed, because a redo could still bring it
  // back. The next stroke is what removes it.
  EXPECT_FALSE(drawn("Line")[1]->activeSelf()) << "the undone stroke hides";
  stroke({{-2, 2}, {0, 2}, {2, 2}});
  engine.stepFrames(1);
  EXPECT_EQ(history()->GetPoolSize(), 2);
  EXPECT_EQ(drawn("Line").size(), 2u) << "the undone stroke is gone for good";
  EXPECT_FALSE(uitest::Click(std::string(kCanvas) + "/DrawToolset/RedoButton")) << "nothing to redo";
  // Calls the history directly, past the disabled button. The pointer counts from zero, so 1 is
  // the last of the two steps and a redo there must leave it in place.
  history()->Redo();
  EXPECT_EQ(history()->GetPointer(), 1);
}

TEST_F(DrawBoardTest, ATapLeavesADotWithRoundedEdgesAndNothingWithout) {
  struct Case {
    const char* tool;
    size_t lines;
    int steps;
  };
  for (const Case& c : {Case{"PencilTool", 1, 1}, Case{"CrayonTool", 0, 0}}) {
    chooseTool(c.tool);
    // Clears the board after the tool is chosen, so the counts of lines, steps and sorting order
    // start from zero in both cases.
    board->CleanCurrentShapeScreen();
    engine.stepFrames(1);
    tapBoard({0.5f, 0.5f});
    const auto lines = drawn("Line");
    ASSERT_EQ(lines.size(), c.lines) << c.tool;
    EXPECT_EQ(history()->GetPoolSize(), c.steps) << c.tool;
    // The sorting order advances together with the history: 1 after the pencil's dot and still 0
    // after the crayon's tap, so a tap that leaves nothing must not use up an order.
    EXPECT_EQ(contents()->currentSortingOrder, c.steps) << c.tool;
    if (!lines.empty()) {
      const auto& dot = lines[0]->GetComponent<engine::LineRenderer>()->positions();
      // A dot is a line of two vertices set apart by kDotOffset, as a single vertex would give the
      // renderer no segment to draw.
      ASSERT_EQ(dot.size(), 2u);
      EXPECT_NEAR(glm::distance(dot[0] - dot[1], GameManager::kDotOffset), 0, 1e-3f);
      EXPECT_EQ(lines[0]->GetComponent<Line>(), nullptr) << "the drawing part is gone, the dot stays";
    }
  }
}

// Puts a second finger down in the middle of a stroke. The stroke must end there with its line and
// its history step kept, not be cancelled.
TEST_F(DrawBoardTest, ASecondFingerEndsTheStrokeAsDrawnKeepingItsStep) {
  engine::Input::Press(screenAt({-1, 0}), 0);
  engine.stepFrames(1);
  for (float x : {-0.7f, -0.4f, -0.1f, 0.2f}) {
    engine::Input::Move(screenAt({x, 0}), 0);
    engine.stepFrames(1);
  }
  engine::Input::Press(screenAt({1, 1}), 1);
  engine.stepFrames(2);
  EXPECT_EQ(board->getCurrentLine(), nullptr);
  const auto lines = drawn("Line");
  ASSERT_EQ(lines.size(), 1u);
  // The press and the four moves give five positions 0.3 apart, far enough for a line to keep
  // them. At least four are required, which leaves room for one not yet taken when the second
  // finger lands.
  EXPECT_GE(lines[0]->GetComponent<Line>()->GetPointsCount(), 4);
  EXPECT_EQ(history()->GetPoolSize(), 1);
  // Both fingers lift only after the stroke has ended, and neither release may add another line or
  // dot.
  engine::Input::Release(screenAt({1, 1}), 1);
  engine::Input::Release(screenAt({0.2f, 0}), 0);
  engine.stepFrames(3);
  EXPECT_EQ(drawn("Line").size(), 1u);
}

TEST_F(DrawBoardTest, AThicknessChosenUnderAStampToolChangesAndSendsNothing) {
  chooseTool("StampTool");
  // Time is allowed for the tool's own messages to go out before they are counted, otherwise a
  // late one would look as if the thickness click had sent it.
  engine.advance(0.2);
  const size_t before = server.framesOf("Of").size();
  ThicknessSize* kept = board->currentThickness.get();
  // Uses click and not control, because control would wait for an "Of" that must not come.
  click("DrawToolset/Thickness3");
  engine.stepFrames(2);
  EXPECT_EQ(board->currentThickness.get(), kept);
  EXPECT_EQ(server.framesOf("Of").size(), before);
  chooseTool("PencilTool");
  control("DrawToolset/Thickness3");
  // A thickness goes out as operation 14 with both names empty. Messages that choose a tool or a
  // content carry -1 as the thickness instead.
  EXPECT_EQ(sent("Of").back(), R"({"opertype":14,"toolName":"","toolContentName":"","thicknessId":3})");
  EXPECT_EQ(board->currentThickness->thicknessId, 3);
}

TEST_F(DrawBoardTest, TheDrawerStartsOnThePencilsThirdContentAndTellsTheOthers) {
  // Starts from another tool, so finding the pencil afterwards shows that enableDrawTool selected
  // it and did not just leave it as it was.
  chooseTool("StampTool");
  const size_t before = server.framesOf("Of").size();
  opener->StartCoroutine(board->enableDrawTool());
  ASSERT_TRUE(waitForFrames("Of", before + 2));
  const auto of = sent("Of");
  // The tool goes out first as operation 12 and its content second as operation 11. The index
  // before skips the messages that the stamp tool caused.
  EXPECT_EQ(of[before], R"({"opertype":12,"toolName":"PencilTool","toolContentName":"","thicknessId":-1})");
  EXPECT_EQ(of[before + 1], R"({"opertype":11,"toolName":"","toolContentName":"PencilTool_black","thicknessId":-1})");
  EXPECT_EQ(board->currentTool->gameObject().name(), "PencilTool");
  EXPECT_EQ(board->currentToolContent->gameObject().name(), "PencilTool_black");
  EXPECT_TRUE(board->drawToolset->activeInHierarchy());
  EXPECT_FALSE(board->answerPanel->activeInHierarchy());
}

// Moves a finger for 60 frames, one second, while the points go through a queue that sends about
// ten a second. Drawing must not wait for that queue, and the points left in it must still go out
// after the release.
TEST_F(DrawBoardTest, AStrokeSendsItsBeginAndThenItsPointsTenASecondWhileTheFramesGoOn) {
  engine::Input::Press(screenAt({-3, 0}), 0);
  const long long firstFrame = engine::Time::frameCount();
  const double start = engine::Time::time();
  for (int i = 1; i <= 60; ++i) {
    engine::Input::Move(screenAt({-3 + 0.1f * i, 0.5f * std::sin(0.2f * i)}), 0);
    engine.step(kFrame);
  }
  EXPECT_EQ(engine::Time::frameCount() - firstFrame, 60) << "no frame waits for the sends";
  EXPECT_NEAR(engine::Time::time() - start, 1.0, 1e-6);
  ASSERT_TRUE(waitForFrames("Of", 1, 0.1));
  // The begin message has zeros for its position; the stroke's real positions follow in the "Oh"
  // frames.
  EXPECT_EQ(sent("Of").front(), R"({"opertype":18,"posx":0,"posy":0,"posz":0})");
  const size_t inASecond = server.framesOf("Oh").size();
  EXPECT_GE(inASecond, 9u);
  EXPECT_LE(inASecond, 11u);
  engine::Input::Release(screenAt({3, 0}), 0);
  engine.stepFrames(2);
  // About 60 points at ten a second need some six seconds and one has passed, so roughly five are
  // left. The limit of ten gives the queue time to empty.
  ASSERT_TRUE(runUntil([&] { return board->_sendPosQueue.Count() == 0; }, 10));
  engine.advance(0.5);
  const auto oh = server.framesOf("Oh");
  // One point a frame while the stroke was open, every one sent once.
  EXPECT_GE(oh.size(), 59u);
  EXPECT_LE(oh.size(), 61u);
  const Json last = platform::parseBody(oh.back().body).value();
  // Only x is compared. The last move ends at x 3 with y 0.5 * sin(12), about -0.27, while the
  // release is at y 0, so x is 3 whichever of the two was sent last.
  EXPECT_NEAR(last["posx"].get<double>(), boardAt({3, 0}).x, 2e-3);
  // No two points may leave less than a tenth of a second apart, also after the release; the tiny
  // allowance is for rounding.
  for (size_t i = 1; i < oh.size(); ++i) EXPECT_GE(oh[i].time - oh[i - 1].time, 0.1 - 1e-6) << i;
  // Drawing order, board coordinates, "posz" 0 written without a point.
  const Json first = platform::parseBody(oh.front().body).value();
  EXPECT_NEAR(first["posx"].get<double>(), boardAt({-3, 0}).x, 2e-3);
  EXPECT_NE(oh.front().body.find(R"("posz":0})"), std::string::npos) << oh.front().body;
}

// The drawer's whole turn replayed from its own messages gives a guesser's board the same picture.
TEST_F(DrawBoardTest, AGuesserGivenTheDrawersMessagesShowsTheSameDrawing) {
  opener->StartCoroutine(board->enableDrawTool());
  engine.stepFrames(2);
  // One of each kind of mark follows: a stroke, a dot, a stamp and a fill. The replay thus covers
  // tool and content changes as well as points.
  stroke({{-3, -3}, {-2, -2}, {-1, -2.5f}, {0, -1}, {1, -1.5f}});
  tapBoard({2, 2});
  chooseTool("StampTool");
  chooseContent("StampTool_heart");
  tapBoard({-2, 3});
  chooseTool("BucketTool");
  chooseContent("BucketTool_green");
  tapBoard({3, -3});
  // The queue must be empty before the messages are collected, or the replay would lack the last
  // points and the two pictures would differ.
  ASSERT_TRUE(runUntil([&] { return board->_sendPosQueue.Count() == 0; }, 10));
  engine.advance(0.3);

  struct Picture {
    std::vector<std::vector<glm::vec3>> lines;
    std::vector<glm::vec3> stamps;
    std::vector<float> angles;
    ui::Color sheet;
  };
  // Reads the vertices from the renderer and not from Line, because a dot no longer has its Line
  // component. The same function reads both boards, so they are compared on equal terms.
  auto picture = [&] {
    Picture p;
    for (auto* go : drawn("Line")) p.lines.push_back(go->GetComponent<engine::LineRenderer>()->positions());
    for (auto* go : drawn("Stamp")) {
      p.stamps.push_back(go->transform().position());
      p.angles.push_back(go->transform().eulerAngles().z);
    }
    p.sheet = sheet()->targetColor;
    return p;
  };
  const Picture drawer = picture();
  ASSERT_EQ(drawer.lines.size(), 2u);
  ASSERT_EQ(drawer.stamps.size(), 1u);

  std::vector<std::pair<std::string, std::string>> messages;
  // Both codes are collected in one list in the order they arrived. Taking them code by code would
  // separate the points from the begin and the tool they belong to.
  for (const auto& f : server.frames())
    if (f.cmd == "Of" || f.cmd == "Oh") messages.emplace_back(f.cmd, f.body);
  // Turns the same board into a guesser's. The asserts below make sure the drawer's lines are gone
  // and drawing is off, so what appears later can come only from the replay.
  opener->StartCoroutine(board->disableDrawTool());
  engine.stepFrames(3);
  ASSERT_TRUE(drawn("Line").empty());
  ASSERT_FALSE(GameManager::enableDraw);
  // Counted per code while pushing, since the waits below need to know how many of each must be
  // decoded before the picture is read.
  size_t of = 0, oh = 0;
  for (const auto& [code, body] : messages) {
    server.pushFrame(code, body);
    (code == "Of" ? of : oh)++;
  }
  ASSERT_TRUE(waitForDecoded("Of", of, 20));
  ASSERT_TRUE(waitForDecoded("Oh", oh, 20));
  engine.stepFrames(3);
  board->showCurrentResult("苹果");  // the turn ends: the open replayed stroke closes as the drawer's did
  engine.advance(2);

  const Picture guesser = picture();
  // The sizes are asserted first because the loops below index both pictures with the drawer's
  // counts.
  ASSERT_EQ(guesser.lines.size(), drawer.lines.size());
  for (size_t i = 0; i < drawer.lines.size(); ++i) {
    ASSERT_EQ(guesser.lines[i].size(), drawer.lines[i].size()) << "line " << i;
    for (size_t k = 0; k < drawer.lines[i].size(); ++k)
      EXPECT_LT(glm::distance(guesser.lines[i][k], drawer.lines[i][k]), 0.01f) << "line " << i << " vertex " << k;
  }
  ASSERT_EQ(guesser.stamps.size(), 1u);
  EXPECT_LT(glm::distance(guesser.stamps[0], drawer.stamps[0]), 0.01f);
  EXPECT_FLOAT_EQ(guesser.angles[0], drawer.angles[0]) << "a stamp turns by its place, alike on every board";
  EXPECT_EQ(guesser.sheet, drawer.sheet);
  // The server received this many "Of" frames from the drawer, so one echo from the replaying
  // board would make its count larger.
  EXPECT_EQ(server.framesOf("Of").size(), of) << "a guesser's board sends nothing back";
}

TEST_F(DrawBoardTest, AGuesserDrawsTheRelayedStrokeAsItsPointsComeOneAtATime) {
  // As the server relays a live stroke: its begin, then one point a frame or so, on a desktop and
  // on a phone whose user just drew a turn.
  for (auto platform : {engine::RuntimePlatform::Desktop, engine::RuntimePlatform::Android}) {
    SCOPED_TRACE(platform == engine::RuntimePlatform::Desktop ? "desktop" : "phone");
    engine::Application::setPlatform(platform);
    opener->StartCoroutine(board->enableDrawTool());
    engine.stepFrames(2);
    // A short turn as the drawer comes first, so the relayed stroke meets a board that has just
    // been drawn on. The single line expected below shows that none of that turn remains.
    stroke({{-3, -3}, {-2, -2}});
    opener->StartCoroutine(board->disableDrawTool());
    engine.stepFrames(3);
    // The log keeps growing across both passes, so the second must wait for counts above those the
    // first one left.
    const size_t before = logCount("msgID==Oh");
    server.pushFrame("Of", R"({"opertype":18,"posx":0,"posy":0,"posz":0})");
    const int points = 12;
    for (int i = 0; i < points; ++i) {
      // The points are 0.3 apart, well beyond the spacing at which a line drops them, so all
      // twelve must be kept.
      const glm::vec3 at = boardAt({-2.0f + 0.3f * static_cast<float>(i), 0.5f});
      server.pushFrame("Oh", "{\"posx\":" + formatNumber(at.x) + ",\"posy\":" + formatNumber(at.y) + ",\"posz\":0}");
      ASSERT_TRUE(waitForDecoded("Oh", before + static_cast<size_t>(i) + 1, 10));
      engine.stepFrames(2);
    }
    const std::vector<engine::GameObject*> lines = drawn("Line");
    ASSERT_EQ(lines.size(), 1u);
    const Line* line = board->getCurrentLine();
    ASSERT_NE(line, nullptr) << "the replayed stroke stays open until the next one begins";
    EXPECT_EQ(line->GetPointsCount(), points);
    // The renderer may show more vertices than the line has points, because smoothing can add some
    // between them.
    EXPECT_GE(lines[0]->GetComponent<engine::LineRenderer>()->positionCount(), points);
    // Ends the turn and closes the open stroke before the next platform's pass begins.
    board->showCurrentResult("苹果");
    engine.stepFrames(2);
  }
  // The platform is set for the whole application, so it goes back to the desktop for the tests
  // that run later.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
}

}  // namespace
}  // namespace lumivale::testing
