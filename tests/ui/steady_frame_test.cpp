// Frames in the steady state allocate nothing: fades, animators, layout, scroll views, the carousel,
// looping appear animations and sprite-frame animations run every frame for as long as a panel is open.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/lists/circle_list.h"
#include "core/easing/easy_animation_enlarge_object.h"
#include "engine/engine.h"
#include "support/ui_driver.h"
#include "ui/animator.h"
#include "ui/horizontal_layout_group.h"
#include "ui/sprite_frame_animation.h"
#include "ui/widgets.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every form is replaced, so that whatever allocates (this code, the library, a sanitizer's
// runtime) frees through the matching form of the same allocator. Once these are inlined GCC sees
// operator new's pointer reach free() and calls it a mismatch; here new is malloc, so it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
void* counted(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* countedAligned(std::size_t size, std::align_val_t align) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = countedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = countedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace lumivale::ui {
namespace {

TEST(SteadyFrameTest, OpenPanelsAllocateNothingPerFrame) {
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  engine::GameObject* canvas = &scene.canvas->gameObject();

  Image* shade = Widgets::MakeImage(canvas, "Shade", {1080, 1920});
  auto* animator = shade->gameObject().AddComponent<Animator>();
  AnimatorController c = AnimatorController::OpenClose(0.25f, 0.25f);
  c.AddState("Spin", 1, true);
  c.AddParameter("spin", AnimatorParameter::Type::Int);
  c.AddTransition("Open", "Spin").conditions.push_back({"spin", AnimatorCondition::Mode::Greater, 0});
  animator->setController(c);

  auto* row = Widgets::Object(canvas, "Row", {600, 60})->AddComponent<HorizontalLayoutGroup>();
  for (int i = 0; i < 5; ++i) Widgets::MakeImage(&row->gameObject(), "Icon" + std::to_string(i), {40, 40});

  ScrollRect* list = Widgets::MakeScrollView(canvas, "List", {400, 400}, {400, 4000});
  int reports = 0;
  list->onValueChanged.AddListener([&reports](glm::vec2) { ++reports; });

  auto* carousel = Widgets::Object(canvas, "Turntable", {800, 800})->AddComponent<CircleList>();
  for (int i = 0; i < 8; ++i) carousel->AddItem(&Widgets::MakeImage(nullptr, "Cell" + std::to_string(i))->rectTransform());

  auto* pulse = Widgets::Object(canvas, "Pulse")->AddComponent<EsayAnimation::EasyAnimation_Enlarge_Object>();
  pulse->isLoop = true;
  pulse->isBack = true;
  pulse->Play();

  auto* washer = Widgets::MakeImage(canvas, "Washer")->gameObject().AddComponent<SpriteFrameAnimation>();
  std::vector<std::shared_ptr<Sprite>> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(Sprite::FromTexture(engine::Texture2D::Create(2, 2)));
  washer->setFrames(frames);
  washer->framesPerSecond = 24;
  washer->Play();

  shade->CrossFadeAlpha(0, 100, false);
  engine.stepFrames(30);  // warm up: first starts, first layout, first reports

  const long before = g_allocations.load();
  for (int frame = 0; frame < 120; ++frame) {
    // The list is dragged a little every frame, as a finger would.
    list->content->setAnchoredPosition({0, float(frame)});
    engine.step(1.0 / 60);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_GE(reports, 120);
  EXPECT_TRUE(shade->fading());
  EXPECT_TRUE(pulse->isPlaying);
  EXPECT_TRUE(washer->isPlaying());
}

}  // namespace
}  // namespace lumivale::ui
