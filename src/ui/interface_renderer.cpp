/*
 * Draws the interface in two rasteriser passes, one for what a camera sees and one laid over the
 * finished picture. Each pass gathers root canvases into entries, the camera pass adding labels
 * that no canvas holds, sorts them back to front and draws them through a single painter. Canvases
 * are walked as object trees, with masks narrowing the clip on the way down. The entry lists are
 * static and refilled by each pass, so one pass must end before another begins.
 */
#include "ui/interface_renderer.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/immediate_gui.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "ui/canvas.h"
#include "ui/graphic.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_mask_2d.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_label.h"

namespace lumivale::ui {
namespace {

InterfacePainter::Stats& totals() {
  static InterfacePainter::Stats s;
  return s;
}

void add(const InterfacePainter& painter) {
  const InterfacePainter::Stats& s = painter.stats;
  InterfacePainter::Stats& t = totals();
  // Pixels come from the painter's own count; the field of that name in its stats is not filled
  // here.
  t.pixels += painter.pixels();
  t.graphics += s.graphics;
  t.glyphs += s.glyphs;
  t.missingGlyphs += s.missingGlyphs;
  t.pictures += s.pictures;
}

// One thing to draw in a pass: a canvas, or the labels of one root object outside canvases (the
// range [first, last) of the label list).
struct Entry {
  // Null marks a group of loose labels; only then do first and last mean anything.
  const Canvas* canvas;
  size_t first, last;
  int sortingOrder;
  float distance;
  size_t order;
};

// A label outside canvases, with the root object it is placed under and its place among the labels.
struct LooseLabel {
  const UILabel* label;
  const engine::GameObject* root;
  size_t index;
};

// The lists keep their room between passes: a crowded room is drawn the same way every capture.
struct Lists {
  std::vector<const Canvas*> canvases;
  std::vector<Entry> entries;
  std::vector<LooseLabel> labels;
};
Lists& lists() {
  static Lists l;
  return l;
}

// Masking with 31 keeps the shift in range. Layer 5 tests the bit worth 32.
bool shows(int cullingMask, const engine::GameObject& go) { return (cullingMask & (1 << (go.layer() & 31))) != 0; }

glm::vec2 pivotOf(const engine::GameObject& go) {
  const auto* rt = go.GetComponent<RectTransform>();
  return rt ? rt->pivot() : glm::vec2(0.5f);
}

// The emoji picture of a label is drawn by the label, each emoji in its place.
bool isEmojiPictureOfLabel(const RawImage& raw) {
  const engine::GameObject* parent = raw.gameObject().parent();
  // A missing texture must not count as a match, since a label without an emoji texture would then
  // equal it.
  if (!parent || !raw.texture) return false;
  const auto* label = parent->GetComponent<UILabel>();
  return label && label->emojiTexture == raw.texture;
}

// Draws an object before its children and siblings in order, so later ones land on top. The clip
// is passed by value: a mask narrows it for its own object and everything below, but not for its
// siblings.
void drawNode(InterfacePainter& p, engine::GameObject* go, const glm::mat4& worldToCanvas, const glm::mat4& canvasToClip,
              std::optional<Rect> clip) {
  // An inactive or dying object ends its whole branch, while a merely invisible graphic further
  // down still lets its children draw.
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  const glm::mat4 localToCanvas = worldToCanvas * go->transform().localToWorld();
  if (const auto* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled())
    if (const auto* rt = go->GetComponent<RectTransform>()) {
      const Rect r = rt->rect();
      glm::vec2 lo(1e30f), hi(-1e30f);
      // The clip is the upright bounds of the four corners in canvas space, so a 100 by 100 mask
      // turned by 45 degrees clips as a square about 141 wide.
      for (glm::vec2 corner : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
        const glm::vec2 c(localToCanvas * glm::vec4(corner, 0, 1));
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
      }
      // Nested masks intersect: 0 to 100 outside and 60 to 150 inside leave 60 to 100.
      if (clip) {
        lo = glm::max(lo, clip->min());
        hi = glm::min(hi, clip->max());
      }
      // Nothing shows through a mask of no area.
      if (!(hi.x > lo.x && hi.y > lo.y)) return;
      clip = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
  // Set for each object before its graphic and label draw; the recursion below replaces it.
  p.SetSpace(localToCanvas, canvasToClip, clip);
  if (const auto* g = go->GetComponent<Graphic>(); g && g->isActiveAndEnabled() && g->visibleAlpha() > 0) {
    if (const auto* image = dynamic_cast<const Image*>(g))
      p.DrawImage(*image);
    else if (const auto* text = dynamic_cast<const Text*>(g))
      p.DrawText(*text);
    else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
      if (!isEmojiPictureOfLabel(*raw)) p.DrawRawImage(*raw);
    } else
      p.DrawGraphic(*g);
  }
  if (const auto* label = go->GetComponent<UILabel>(); label && label->isActiveAndEnabled())
    p.DrawLabel(*label, pivotOf(*go));
  for (size_t i = 0; i < go->childCount(); ++i) drawNode(p, go->child(i), worldToCanvas, canvasToClip, clip);
}

void drawCanvas(InterfacePainter& p, const Canvas& canvas, const glm::mat4& viewProj) {
  const glm::mat4 canvasToWorld = canvas.transform().localToWorld();
  // The inverse takes world positions into the canvas's plane, where masks are upright rectangles,
  // and the second matrix undoes it on the way to clip space. The canvas's transform therefore has
  // to be invertible.
  drawNode(p, &canvas.gameObject(), glm::inverse(canvasToWorld), viewProj * canvasToWorld, std::nullopt);
}

// The labels no canvas holds, grouped by their root objects (a plate's), in the order they woke
// within each: the label toolkit draws by its widgets' order, not by the hierarchy.
void collectLooseLabels(std::vector<LooseLabel>& out) {
  out.clear();
  const auto& all = UILabel::All();
  for (size_t i = 0; i < all.size(); ++i) {
    const UILabel* label = all[i];
    if (label->pendingDestroy() || !label->isActiveAndEnabled()) continue;
    const engine::GameObject* root = &label->gameObject();
    bool inCanvas = false;
    // Climbs until a canvas is found, the label's own object included. Without one, root ends as
    // the topmost ancestor.
    for (const engine::GameObject* at = root; at && !inCanvas; at = at->parent()) {
      inCanvas = at->GetComponent<Canvas>() != nullptr;
      root = at;
    }
    if (!inCanvas) out.push_back({label, root, i});
  }
  std::sort(out.begin(), out.end(), [](const LooseLabel& a, const LooseLabel& b) {
    // Comparing addresses only brings labels of one root together; the order among groups is
    // settled later by sortEntries.
    return a.root != b.root ? std::less<>()(a.root, b.root) : a.index < b.index;
  });
}

// Labels outside canvases are drawn in their objects' own units, as placed in the world.
void drawLabels(InterfacePainter& p, const LooseLabel* first, const LooseLabel* last, const glm::mat4& viewProj,
                int cullingMask) {
  for (const LooseLabel* l = first; l != last; ++l) {
    const engine::GameObject& go = l->label->gameObject();
    // Tested per label, as labels under one root may lie on different layers.
    if (!shows(cullingMask, go)) continue;
    p.SetSpace(go.transform().localToWorld(), viewProj, std::nullopt);
    p.DrawLabel(*l->label, pivotOf(go));
  }
}

void sortEntries(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // Greater distance goes first, so nearer entries paint over farther ones. The order field
    // breaks ties because std::sort does not keep equal elements in place.
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
}

}  // namespace

void InterfaceRenderer::Install() {
  // The static initialiser runs once, so repeated calls do not register the passes again.
  static const bool installed = [] {
    engine::Rasteriser::SetPass(engine::Rasteriser::Stage::Interface, "interface", &InterfaceRenderer::DrawSeenBy);
    engine::Rasteriser::SetPass(engine::Rasteriser::Stage::Overlay, "interface", &InterfaceRenderer::DrawOverlay);
    return true;
  }();
  (void)installed;
}

const InterfacePainter::Stats& InterfaceRenderer::stats() { return totals(); }
void InterfaceRenderer::resetStats() { totals() = {}; }

void InterfaceRenderer::DrawSeenBy(const engine::RenderView& view, engine::RenderTexture& target) {
  // Without this, a null camera would match canvases whose eventCamera is null, which DrawOverlay
  // draws.
  if (!view.camera) return;
  Lists& l = lists();
  Canvas::CollectRoots(l.canvases);
  l.entries.clear();
  size_t order = 0;
  for (const Canvas* c : l.canvases) {
    switch (c->renderMode()) {
      case Canvas::RenderMode::ScreenSpaceCamera:
        if (c->eventCamera() == view.camera) l.entries.push_back({c, 0, 0, c->sortingOrder, c->planeDistance, order});
        break;
      case Canvas::RenderMode::WorldSpace:
        // Distance is measured along the view direction: a canvas 10 ahead and 3 to the side
        // counts as 10.
        if (shows(view.cullingMask, c->gameObject()))
          l.entries.push_back(
              {c, 0, 0, c->sortingOrder, glm::dot(c->transform().position() - view.eye, view.forward), order});
        break;
      case Canvas::RenderMode::ScreenSpaceOverlay: break;
    }
    ++order;
  }
  collectLooseLabels(l.labels);
  // Equal roots are adjacent after sorting, so each group is a run, and the next one starts where
  // it ended.
  for (size_t first = 0, last = 0; first < l.labels.size(); first = last) {
    const engine::GameObject* root = l.labels[first].root;
    size_t earliest = l.labels[first].index;
    for (last = first; last < l.labels.size() && l.labels[last].root == root; ++last)
      earliest = std::min(earliest, l.labels[last].index);
    // Label groups rank after the canvases on a tie: with 3 canvases, a group whose earliest label
    // has index 2 gets order 5. The range holds indices into the label list, which must stay
    // unchanged until drawn.
    l.entries.push_back(
        {nullptr, first, last, 0, glm::dot(root->transform().position() - view.eye, view.forward), order + earliest});
  }
  if (l.entries.empty()) return;
  sortEntries(l.entries);
  InterfacePainter painter(target, view.nearPlane, true);
  for (const Entry& e : l.entries) {
    if (e.canvas)
      drawCanvas(painter, *e.canvas, view.viewProj);
    else
      drawLabels(painter, l.labels.data() + e.first, l.labels.data() + e.last, view.viewProj, view.cullingMask);
  }
  add(painter);
}

void InterfaceRenderer::DrawOverlay(const engine::RenderView& view, engine::RenderTexture& target) {
  Lists& l = lists();
  Canvas::CollectRoots(l.canvases);
  l.entries.clear();
  size_t order = 0;
  for (const Canvas* c : l.canvases) {
    const bool overlay = c->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay ||
                         (c->renderMode() == Canvas::RenderMode::ScreenSpaceCamera && !c->eventCamera());
    // Equal distances leave sortingOrder, then the order of the roots, to decide.
    if (overlay) l.entries.push_back({c, 0, 0, c->sortingOrder, 0, order});
    ++order;
  }
  sortEntries(l.entries);
  InterfacePainter painter(target, view.nearPlane, false);
  // No null check is needed, as this pass adds only canvas entries.
  for (const Entry& e : l.entries) drawCanvas(painter, *e.canvas, view.viewProj);
  // The immediate-mode GUI draws over everything, as the last frame drew it.
  const float screenHeight = static_cast<float>(engine::Screen::height());
  for (const engine::GUIDrawing& d : engine::GUI::drawn()) {
    // Replaces the matrices and clip the last canvas left behind; with the identity, GUI units go
    // straight to viewProj.
    painter.SetSpace(glm::mat4(1.0f), view.viewProj, std::nullopt);
    painter.DrawGUI(d, screenHeight);
  }
  add(painter);
}

}  // namespace lumivale::ui
