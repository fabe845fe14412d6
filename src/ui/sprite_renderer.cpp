/*
 * Draws sprites placed in the world, together with line renderers, in one sorted pass. Awake
 * installs that pass once and enters the renderer in a shared registry, which OnDestroy takes it
 * out of. For each view, DrawAll queues what is drawable and on a visible layer, sorts the queue
 * and fills one quad per sprite or a polygon per line piece. RegisterComponent lets the component
 * be created from JSON parameters.
 */
#include "ui/sprite_renderer.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/builtin_components.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "ui/painter.h"

namespace lumivale::ui {
namespace {

// Renderers in creation order; each leaves when destroyed.
std::vector<SpriteRenderer*>& registry() {
  // Holds plain pointers that own nothing, so a renderer must leave before it is gone; DrawAll
  // reads through each entry.
  static std::vector<SpriteRenderer*> renderers;
  return renderers;
}

// A sprite or a line, in one order: lines after the sprites made before them at one order and distance.
struct Queued {
  const SpriteRenderer* renderer;
  const engine::LineRenderer* line;
  int sortingOrder;
  float distance;
  size_t order;
};

// Takes three or four numbers, each clamped to 0 to 1, with alpha 1 when left out: [1.5, 0.5, 0]
// gives 1, 0.5, 0, 1. A wrong length or an entry that is not a number gives the whole fallback,
// never a mixture.
Color colorParam(const nlohmann::json& p, const char* name, Color fallback) {
  if (!p.is_object()) return fallback;
  auto it = p.find(name);
  if (it == p.end() || !it->is_array() || (it->size() != 3 && it->size() != 4)) return fallback;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) return fallback;
    c[i] = std::clamp((*it)[i].get<float>(), 0.0f, 1.0f);
  }
  return {c[0], c[1], c[2], c[3]};
}

// A line's pieces, its material's main texture (none: the colour alone) times its colour there.
void drawLine(const engine::LineRenderer& line, const engine::RenderView& view, Painter& painter,
              std::vector<engine::LineRenderer::Piece>& pieces) {
  pieces.clear();
  line.Tessellate(view.forward, pieces);
  const engine::Material* material = line.drawnMaterial(0);
  // This shared pointer keeps the texture alive while the brush holds only a plain pointer to it.
  const std::shared_ptr<engine::Texture2D> texture = material ? material->mainTexture() : nullptr;
  const glm::vec4 tint = material ? material->GetColor(engine::Material::kColor).value_or(glm::vec4(1)) : glm::vec4(1);
  Brush brush;
  // A texture without area is left out, and the pieces are then filled with their colour alone.
  if (texture && texture->width() > 0 && texture->height() > 0) brush.texture = texture.get();
  brush.depthTest = true;
  PaintVertex polygon[engine::LineRenderer::kMaxPieceCorners];
  for (const auto& piece : pieces) {
    brush.tint = piece.color * tint;
    // Pieces that are fully transparent after tinting are not filled.
    if (brush.tint.a <= 0) continue;
    for (int i = 0; i < piece.count; ++i)
      polygon[i] = {view.viewProj * glm::vec4(piece.corners[static_cast<size_t>(i)], 1.0f), piece.uv[static_cast<size_t>(i)]};
    painter.Fill(std::span<const PaintVertex>(polygon, static_cast<size_t>(piece.count)), brush);
  }
}

}  // namespace

void SpriteRenderer::Awake() {
  Install();
  registry().push_back(this);
}

void SpriteRenderer::OnDestroy() { std::erase(registry(), this); }

glm::vec2 SpriteRenderer::size() const {
  if (!sprite) return {0, 0};
  // Pixels to units: 200 pixels at 100 per unit are 2 units. Sprite::Create keeps the divisor
  // above 0.
  return sprite->rect().size() / sprite->pixelsPerUnit();
}

// Corners run from lower left to upper left, upper right and lower right, before flipping. DrawAll
// pairs them with texture coordinates in the same order, so both must change together.
std::array<glm::vec3, 4> SpriteRenderer::GetWorldCorners() const {
  const glm::vec2 s = size();
  const glm::vec2 pivot = sprite ? sprite->pivot() : glm::vec2(0.5f);
  const glm::vec2 sign(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
  // The sign mirrors the quad about its pivot: a width of 2 with pivot 0.25 spans -0.5 to 1.5, and
  // flipped 0.5 to -1.5. The texture coordinates stay as they are, which turns the picture round.
  const glm::vec2 lo = -pivot * s * sign, hi = (glm::vec2(1.0f) - pivot) * s * sign;
  const engine::Transform& t = transform();
  return {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({lo.x, hi.y, 0}), t.TransformPoint({hi.x, hi.y, 0}),
          t.TransformPoint({hi.x, lo.y, 0})};
}

// DrawAll relies on this check when it dereferences the sprite and its texture.
bool SpriteRenderer::drawable() const {
  return !pendingDestroy() && isActiveAndEnabled() && sprite && sprite->texture() && color.a > 0;
}

void SpriteRenderer::Install() {
  // A static local is initialised once, so the pass is set a single time however many renderers
  // awake.
  static const bool installed = [] {
    engine::Rasteriser::SetPass(engine::Rasteriser::Stage::World, "sprites", &SpriteRenderer::DrawAll);
    return true;
  }();
  (void)installed;
}

void SpriteRenderer::DrawAll(const engine::RenderView& view, engine::RenderTexture& target) {
  // The queue keeps its room between renders: a farm's tiles are drawn every capture.
  static std::vector<Queued> queue;
  // Shared by all lines of a render; drawLine clears it before each use.
  static std::vector<engine::LineRenderer::Piece> pieces;
  // Pointers from the last render may belong to destroyed objects, so the queue starts empty each
  // time.
  queue.clear();
  // The mask holds one bit per layer; & 31 keeps the shift within its 32 bits.
  auto seen = [&](const engine::GameObject& go) { return (view.cullingMask & (1 << (go.layer() & 31))) != 0; };
  const auto& all = registry();
  for (size_t i = 0; i < all.size(); ++i) {
    const SpriteRenderer* r = all[i];
    if (!r->drawable() || !seen(r->gameObject())) continue;
    // The distance is depth along the view direction, not the straight distance to the eye, so
    // sprites on a plane facing the camera tie wherever they stand on it.
    queue.push_back({r, nullptr, r->sortingOrder, glm::dot(r->transform().position() - view.eye, view.forward), i});
  }
  const auto& lines = engine::LineRenderer::all();
  for (size_t i = 0; i < lines.size(); ++i) {
    const engine::LineRenderer* l = lines[i];
    if (!l->drawable() || !seen(l->gameObject())) continue;
    queue.push_back({nullptr, l, l->sortingOrder, glm::dot(l->transform().position() - view.eye, view.forward),
                     all.size() + i});
  }
  // Lower sorting orders are painted first, then farther things before nearer ones, then by
  // creation. Line indices start after those of the sprites, so order is unique and an unstable
  // sort still gives the same result every time.
  std::sort(queue.begin(), queue.end(), [](const Queued& a, const Queued& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  Painter painter(target, view.nearPlane);
  for (const Queued& q : queue) {
    if (q.line) {
      drawLine(*q.line, view, painter, pieces);
      continue;
    }
    const SpriteRenderer& r = *q.renderer;
    const engine::Texture2D& texture = *r.sprite->texture();
    // The texel size below divides by both dimensions.
    if (texture.width() <= 0 || texture.height() <= 0) continue;
    const Rect rect = r.sprite->rect();
    const glm::vec2 texel(1.0f / static_cast<float>(texture.width()), 1.0f / static_cast<float>(texture.height()));
    // Pixels become fractions of the texture: x from 32 to 96 in a width of 256 gives 0.125 to
    // 0.375.
    const glm::vec2 uv0 = rect.min() * texel, uv1 = rect.max() * texel;
    const auto corners = r.GetWorldCorners();
    const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    PaintVertex quad[4];
    // Positions go to the painter in homogeneous form; no division by w happens here.
    for (int i = 0; i < 4; ++i) quad[i] = {view.viewProj * glm::vec4(corners[static_cast<size_t>(i)], 1.0f), uvs[i]};
    Brush brush;
    brush.texture = &texture;
    brush.tint = {r.color.r, r.color.g, r.color.b, r.color.a};
    brush.depthTest = true;
    painter.Fill(quad, brush);
  }
}

void SpriteRenderer::RegisterComponent() {
  engine::ComponentRegistry::Register("SpriteRenderer", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* r = go.AddComponent<SpriteRenderer>();
    const float ppu = engine::ParamFloat(p, "pixelsPerUnit", 100.0f);
    if (p.is_object())
      if (auto it = p.find("sprite"); it != p.end() && it->is_string()) {
        // A picture that cannot be loaded leaves the component in place without a sprite, so it is
        // not drawn, and the warning names the object and at most 80 characters of the path.
        if (auto texture = engine::Resources::LoadTexture(it->get<std::string>()))
          r->sprite = Sprite::FromTexture(std::move(texture), ppu > 0 ? ppu : 100.0f);
        else
          engine::Debug::LogWarning("SpriteRenderer on \"" + go.name() + "\": no picture \"" +
                                    it->get<std::string>().substr(0, 80) + "\"");
      }
    r->color = colorParam(p, "color", r->color);
    // Read as a float and cut towards zero, so 2.7 becomes 2.
    r->sortingOrder = static_cast<int>(engine::ParamFloat(p, "sortingOrder", 0));
    r->flipX = engine::ParamBool(p, "flipX", false);
    r->flipY = engine::ParamBool(p, "flipY", false);
    return r;
  });
}

}  // namespace lumivale::ui
