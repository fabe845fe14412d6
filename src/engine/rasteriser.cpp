/*
 * Draws a camera's view into a colour and depth buffer on the CPU. Rendering clears the target as
 * the camera asks, gathers visible renderers from the active and the persistent scene, brings
 * their vertices to clip space, and hands triangles to a drawer that clips at the near plane and
 * fills pixels. Static meshes go first, then skinned ones once their animations are sampled. Extra
 * passes, registered by name and stage and shared by all cameras, run last with the same view. The
 * screen overlay is a separate call that runs only its own passes.
 */
#include "engine/rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"

namespace lumivale::engine {

// Matches the exact name, case included. An unknown name gives -1, which must be tested for before
// the result is used as a shift for a mask.
int LayerMask::NameToLayer(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int>, 10> kLayers{{{"Default", 0},
                                                                            {"TransparentFX", 1},
                                                                            {"Ignore Raycast", 2},
                                                                            {"Water", 4},
                                                                            {"UI", 5},
                                                                            {"Player", 8},
                                                                            {"Ground", 9},
                                                                            {"Farm", 10},
                                                                            {"Model", 11},
                                                                            {"MiddleCamera", 12}}};
  for (const auto& [n, layer] : kLayers)
    if (n == name) return layer;
  return -1;
}

namespace {

Color32 toColor32(glm::vec4 c) {
  // Clamping comes before rounding so that the cast cannot wrap: 1.2 gives 255, and 0.5 gives
  // 127.5, rounded to 128.
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A vertex after the camera's view: x, y in clip space, w the view distance, and what is
// interpolated across the triangle.
struct ClipVertex {
  glm::vec4 clip;
  glm::vec2 uv;
  float light = 1;
};

struct Surface {
  const Texture2D* texture = nullptr;
  glm::vec4 tint{1, 1, 1, 1};
};

glm::vec4 sample(const Surface& s, glm::vec2 uv) {
  glm::vec4 c = s.tint;
  if (s.texture && s.texture->width() > 0 && s.texture->height() > 0) {
    const int w = s.texture->width(), h = s.texture->height();
    // The fraction repeats the texture: with 4 texels across, u = 1.25 gives 0.25 and texel 1, u =
    // -0.25 gives 0.75 and texel 3. A tiny negative u can round up to exactly 1, which the min
    // below brings back to the last texel.
    const float fu = uv.x - std::floor(uv.x), fv = uv.y - std::floor(uv.y);
    const int x = std::min(static_cast<int>(fu * static_cast<float>(w)), w - 1);
    const int y = std::min(static_cast<int>(fv * static_cast<float>(h)), h - 1);
    const Color32 t = s.texture->GetPixels32()[static_cast<size_t>(y) * w + x];
    c *= glm::vec4(t.r, t.g, t.b, t.a) / 255.0f;
  }
  return c;
}

class Drawer {
 public:
  Drawer(RenderTexture& target, float nearPlane) : target_(target), near_(nearPlane) {}

  long long triangles = 0;

  // Clips against the near plane (w = near) and rasterises what is left.
  void triangle(const std::array<ClipVertex, 3>& in, const Surface& surface) {
    std::array<ClipVertex, 4> poly{};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      const ClipVertex& a = in[i];
      const ClipVertex& b = in[(i + 1) % 3];
      const bool aIn = a.clip.w >= near_, bIn = b.clip.w >= near_;
      if (aIn) poly[n++] = a;
      if (aIn != bIn) {
        // Where the edge meets the plane: with near at 0.3 and w of 0.1 and 0.5, t is 0.2 / 0.4 =
        // 0.5. The ends lie on different sides, so the divisor is not zero.
        const float t = (near_ - a.clip.w) / (b.clip.w - a.clip.w);
        poly[n++] = {a.clip + (b.clip - a.clip) * t, a.uv + (b.uv - a.uv) * t, a.light + (b.light - a.light) * t};
      }
    }
    // Fans out from the first corner: three corners give one triangle, four give two, none gives
    // nothing.
    for (int i = 1; i + 1 < n; ++i) fill(poly[0], poly[i], poly[i + 1], surface);
  }

 private:
  // A corner in pixels, with depth, uv and light already divided by w: such values vary linearly
  // across the screen, the plain ones do not. fill divides uv and light back.
  struct Screen {
    float x, y, z, invW;
    glm::vec2 uvW;
    float lightW;
  };

  Screen toScreen(const ClipVertex& v) const {
    const float invW = 1.0f / v.clip.w;
    return {(v.clip.x * invW + 1) * 0.5f * static_cast<float>(target_.width()),
            (v.clip.y * invW + 1) * 0.5f * static_cast<float>(target_.height()), v.clip.z * invW, invW, v.uv * invW,
            v.light * invW};
  }

  void fill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const Surface& surface) {
    const Screen s0 = toScreen(a), s1 = toScreen(b), s2 = toScreen(c);
    // Twice the signed area; its sign tells the winding. Triangles with almost no area or a
    // non-finite one are left before they are counted or divided by.
    const float area = (s1.x - s0.x) * (s2.y - s0.y) - (s2.x - s0.x) * (s1.y - s0.y);
    if (std::fabs(area) < 1e-12f || !std::isfinite(area)) return;
    // Counted after clipping, so one mesh triangle cut into a quad can count as two.
    ++triangles;
    const int w = target_.width(), h = target_.height();
    // The box is cut to the target, so the loops below stay inside the buffers; a triangle wholly
    // beside it gives a minimum above the maximum and draws nothing.
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({s0.x, s1.x, s2.x}))));
    const int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({s0.x, s1.x, s2.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({s0.y, s1.y, s2.y}))));
    const int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({s0.y, s1.y, s2.y}))));
    const float inv = 1.0f / area;
    auto& colors = target_.colors();
    auto& depth = target_.depth();
    const bool depthTest = target_.hasDepth();
    for (int y = minY; y <= maxY; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = minX; x <= maxX; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        // Barycentric weights; both windings are drawn (the avatar meshes are not all closed).
        const float w0 = ((s1.x - px) * (s2.y - py) - (s2.x - px) * (s1.y - py)) * inv;
        const float w1 = ((s2.x - px) * (s0.y - py) - (s0.x - px) * (s2.y - py)) * inv;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * s0.z + w1 * s1.z + w2 * s2.z;
        if (z < 0 || z > 1) continue;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        // Equal depth loses, so of two surfaces at the same depth the one drawn first stays.
        if (depthTest && z >= depth[at]) continue;
        const float invW = w0 * s0.invW + w1 * s1.invW + w2 * s2.invW;
        // Perspective correction: halfway on the screen between a corner with w = 1, u = 0 and one
        // with w = 3, u = 1, the sums are 0.1667 and 0.6667, so u is 0.25 and not 0.5.
        const glm::vec2 uv = (w0 * s0.uvW + w1 * s1.uvW + w2 * s2.uvW) / invW;
        const float light = (w0 * s0.lightW + w1 * s1.lightW + w2 * s2.lightW) / invW;
        glm::vec4 color = sample(surface, uv);
        // Cut-out: fully transparent texels leave what is behind them.
        if (color.a <= 0.0f) continue;
        // Any alpha above 0 is written as opaque; there is no blending.
        color = glm::vec4(glm::vec3(color) * light, 1.0f);
        colors[at] = toColor32(color);
        if (depthTest) depth[at] = z;
        ++target_.drawnPixels;
      }
    }
  }

  RenderTexture& target_;
  float near_;
};

// What a camera draws: the skinned and the static meshes on the layers its mask shows.
struct Drawn {
  std::vector<SkinnedMeshRenderer*> skinned;
  std::vector<MeshRenderer*> still;
};

// A destroyed or inactive object hides its whole subtree, whereas one on a masked-out layer hides
// only itself: its children are still visited.
void collect(GameObject* go, int mask, Drawn& out) {
  if (!go || go->pendingDestroy() || !go->activeInHierarchy()) return;
  if (mask & (1 << (go->layer() & 31))) {
    for (auto* r : go->GetComponents<SkinnedMeshRenderer>())
      if (r->enabled() && r->sharedMesh) out.skinned.push_back(r);
    if (auto* r = go->GetComponent<MeshRenderer>(); r && r->enabled())
      if (auto* filter = go->GetComponent<MeshFilter>(); filter && filter->sharedMesh) out.still.push_back(r);
  }
  for (size_t i = 0; i < go->childCount(); ++i) collect(go->child(i), mask, out);
}

// Light from the camera: a face turned to the eye is lit fully, one seen edge-on at 45%.
float lightAt(glm::vec3 normal, glm::vec3 toEye) {
  // The absolute value lights back faces like front ones. At 60 degrees the cosine is 0.5 and the
  // result 0.725; a zero-length normal or eye vector gives full light.
  const float len = glm::length(normal) * glm::length(toEye);
  return 0.45f + 0.55f * (len > 0 ? std::fabs(glm::dot(normal, toEye)) / len : 1.0f);
}

// Draws every sub-mesh of `mesh` (its vertices already in clip space in `verts`) with the
// renderer's material of the same index.
void drawSubMeshes(Drawer& drawer, const Mesh& mesh, const Renderer& renderer, const std::vector<ClipVertex>& verts) {
  for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
    Surface surface;
    const Material* material = renderer.drawnMaterial(static_cast<size_t>(sub));
    if (material) {
      if (auto tex = material->mainTexture()) surface.texture = tex.get();
      if (auto tint = material->GetColor(Material::kColor)) surface.tint = *tint;
    }
    // Textures held only by the materials of this call must outlive the draw.
    const auto keep = material ? material->mainTexture() : nullptr;
    const auto& tris = mesh.GetTriangles(sub);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      // A triangle naming a vertex that does not exist is skipped, and the rest of the sub-mesh is
      // still drawn.
      if (tris[t] >= verts.size() || tris[t + 1] >= verts.size() || tris[t + 2] >= verts.size()) continue;
      drawer.triangle({verts[tris[t]], verts[tris[t + 1]], verts[tris[t + 2]]}, surface);
    }
  }
}

glm::mat4 projection(const Camera& camera, float aspect) {
  const float n = camera.nearClipPlane, f = std::max(camera.farClipPlane, n + 1e-3f);
  if (camera.orthographic) {
    // orthographicSize is half the height seen: size 5 at aspect 2 shows x from -10 to 10 and y
    // from -5 to 5.
    const float h = camera.orthographicSize, w = h * aspect;
    glm::mat4 p(1.0f);
    p[0][0] = 1 / w;
    p[1][1] = 1 / h;
    p[2][2] = 1 / (f - n);
    p[3][2] = -n / (f - n);
    return p;
  }
  // Looks along +z; depth 0 at the near plane, 1 at the far plane; w is the view distance.
  const float t = 1.0f / std::tan(glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  glm::mat4 p(0.0f);
  p[0][0] = t / aspect;
  p[1][1] = t;
  // With the next entry, a view distance z gives (z - n) * f / (f - n), which is then divided by w
  // = z: 0 at n, 1 at f.
  p[2][2] = f / (f - n);
  p[3][2] = -n * f / (f - n);
  p[2][3] = 1;
  return p;
}

struct NamedPass {
  std::string name;
  Rasteriser::Pass pass;
};

std::vector<NamedPass>& passes(Rasteriser::Stage stage) {
  static std::array<std::vector<NamedPass>, 3> stages;
  return stages[static_cast<size_t>(stage)];
}

void runPasses(Rasteriser::Stage stage, const RenderView& view, RenderTexture& target) {
  for (const NamedPass& p : passes(stage))
    if (p.pass) p.pass(view, target);
}

}  // namespace

void Rasteriser::SetPass(Stage stage, std::string_view name, Pass pass) {
  auto& list = passes(stage);
  for (NamedPass& p : list)
    if (p.name == name) {
      // Replacing in place keeps the pass's turn in the order; an empty pass silences the name, as
      // runPasses skips it.
      p.pass = pass;
      return;
    }
  list.push_back({std::string(name), pass});
}

RenderView Rasteriser::ViewOf(const Camera& camera, float aspect) {
  // The view has the camera at the origin looking along +z, so orthographic cameras use w = 1.
  const glm::mat4 view = glm::inverse(camera.transform().localToWorld());
  return {&camera, projection(camera, aspect) * view, camera.position(), camera.forward(),
          camera.orthographic ? -1e30f : camera.nearClipPlane, camera.cullingMask};
}

void Rasteriser::RenderOverlay(RenderTexture& target) {
  if (target.width() == 0 || target.height() == 0) return;
  // Screen pixels (origin at the lower-left corner) to clip space, whatever the target's size.
  RenderView view;
  view.viewProj = glm::mat4(1.0f);
  // On a screen 800 wide, x = 0 gives -1, x = 400 gives 0 and x = 800 gives 1.
  view.viewProj[0][0] = 2.0f / static_cast<float>(Screen::width());
  view.viewProj[1][1] = 2.0f / static_cast<float>(Screen::height());
  view.viewProj[2][2] = 0.0f;
  view.viewProj[3] = glm::vec4(-1, -1, 0, 1);
  runPasses(Stage::Overlay, view, target);
}

Rasteriser::Stats Rasteriser::Render(const Camera& camera, RenderTexture& target, Options options) {
  // Clearing comes before the early returns, so the target is cleared even when no engine runs.
  // Nothing keeps the old colours and depth and only restarts the pixel count.
  switch (camera.clearFlags) {
    case Camera::ClearFlags::SolidColor: target.Clear(toColor32(camera.backgroundColor)); break;
    case Camera::ClearFlags::Depth: target.ClearDepth(); break;
    case Camera::ClearFlags::Nothing: target.drawnPixels = 0; break;
  }
  Stats stats;
  if (target.width() == 0 || target.height() == 0) return stats;
  Engine* engine = Engine::current();
  if (!engine) return stats;
  Drawn drawn;
  for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
    for (size_t i = 0; i < scene->rootSlots(); ++i)
      if (GameObject* r = scene->rootAt(i)) collect(r, camera.cullingMask, drawn);

  const RenderView passView = ViewOf(camera, static_cast<float>(target.width()) / static_cast<float>(target.height()));
  const glm::mat4& viewProj = passView.viewProj;
  const glm::vec3 eye = passView.eye;
  // With w fixed at 1, a limit of -1e30 lets orthographic vertices through unclipped; the depth
  // range tested in fill still cuts at the near and far planes.
  Drawer drawer(target, camera.orthographic ? -1e30f : camera.nearClipPlane);
  std::vector<ClipVertex> verts;

  for (MeshRenderer* renderer : drawn.still) {
    // collect took only objects whose filter holds a mesh, so neither pointer is null here.
    const Mesh& mesh = *renderer->gameObject().GetComponent<MeshFilter>()->sharedMesh;
    ++stats.renderers;
    const glm::mat4 m = renderer->transform().localToWorld();
    // Normals go through the inverse transpose, so scaled walls and floors keep their light.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    verts.resize(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
      const glm::vec4 world = m * glm::vec4(mesh.vertices[v], 1.0f);
      const float light = v < mesh.normals.size() ? lightAt(normalMatrix * mesh.normals[v], eye - glm::vec3(world)) : 1.0f;
      verts[v] = {viewProj * world, v < mesh.uv.size() ? mesh.uv[v] : glm::vec2(0), light};
    }
    drawSubMeshes(drawer, mesh, *renderer, verts);
  }

  // The bones stand as the playing clips have them now (poses are computed only for a picture).
  std::vector<Animation*> posed;
  // All poses are taken before the first skinned mesh is drawn, and each Animation is sampled
  // once, however many renderers share it.
  for (SkinnedMeshRenderer* renderer : drawn.skinned)
    if (auto* animation = renderer->gameObject().GetComponentInParent<Animation>();
        animation && std::find(posed.begin(), posed.end(), animation) == posed.end()) {
      animation->Sample();
      posed.push_back(animation);
    }

  for (SkinnedMeshRenderer* renderer : drawn.skinned) {
    const Mesh& mesh = *renderer->sharedMesh;
    ++stats.renderers;
    // One matrix per bone: its placement now times its bind pose; a missing bone falls back to
    // the renderer's own placement, so an unbound mesh still shows where its object is.
    const glm::mat4 own = renderer->transform().localToWorld();
    std::vector<glm::mat4> skin(mesh.bindposes.size(), own);
    for (size_t b = 0; b < skin.size(); ++b)
      if (b < renderer->bones.size())
        if (auto* bone = renderer->bones[b].get()) skin[b] = bone->localToWorld() * mesh.bindposes[b];
    const bool skinned = !skin.empty() && mesh.boneWeights.size() == mesh.vertices.size();

    verts.resize(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
      glm::mat4 m = own;
      if (skinned) {
        m = glm::mat4(0.0f);
        const BoneWeight& bw = mesh.boneWeights[v];
        float total = 0;
        for (int k = 0; k < 4; ++k) {
          const int bi = bw.boneIndex[k];
          if (bw.weight[k] <= 0 || bi < 0 || static_cast<size_t>(bi) >= skin.size()) continue;
          m += skin[static_cast<size_t>(bi)] * bw.weight[k];
          total += bw.weight[k];
        }
        // Rescales by the weights actually used: with 0.5 and 0.3 valid and the rest naming bones
        // out of range, the sum is divided by 0.8. A vertex with no usable weight follows the
        // renderer.
        m = total > 0 ? m / total : own;
      }
      const glm::vec4 world = m * glm::vec4(mesh.vertices[v], 1.0f);
      const float light =
          v < mesh.normals.size() ? lightAt(glm::vec3(m * glm::vec4(mesh.normals[v], 0.0f)), eye - glm::vec3(world)) : 1.0f;
      verts[v] = {viewProj * world, v < mesh.uv.size() ? mesh.uv[v] : glm::vec2(0), light};
    }

    drawSubMeshes(drawer, mesh, *renderer, verts);
  }
  stats.triangles = drawer.triangles;

  // Run after the meshes, so the passes find their colours and depth in the target.
  runPasses(Stage::World, passView, target);
  if (options.interface) runPasses(Stage::Interface, passView, target);
  return stats;
}

}  // namespace lumivale::engine
