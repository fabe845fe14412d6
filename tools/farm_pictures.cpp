/*
 * Paints the farm's 57 pictures in memory from constants alone, so repeated runs give the same
 * pixels. A shape is a signed distance function: Canvas::shape asks it at each pixel centre, turns
 * the distance into coverage, and blend lays the colour over what is already there. The drawing
 * functions below start from a transparent Canvas and paint back to front, so the order of their
 * calls is the layering. DrawFarmPictures runs them and pairs the results with resource paths;
 * kCrops feeds both the plants and the item pictures. Coordinates are pixels from the top left, y
 * down.
 */
#include "farm_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace lumivale::tools {
namespace {

using platform::Image;

struct Rgba {
  // Three values in braces give an opaque colour; a fourth sets the alpha.
  uint8_t r, g, b, a = 255;
};

constexpr Rgba kClear{0, 0, 0, 0};

class Canvas {
 public:
  // All bytes start at zero, so whatever no shape covers stays transparent. The cast comes first
  // so that the product is computed in size_t.
  Canvas(int w, int h) : image_{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }

  // Blends `c` at coverage 0..1 over the pixel (x, y) (y down).
  void blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || coverage <= 0) return;
    uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    const float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    const float da = p[3] / 255.0f;
    // Source-over blending on colours that are not premultiplied, hence the division by `oa` in
    // mix. Opaque white at coverage 0.5 over a clear pixel gives oa 0.5: the colour stays 255 and
    // the alpha becomes 128. Without the division soft edges would darken.
    const float oa = sa + da * (1 - sa);
    // Guards the division in mix when source and pixel are both fully transparent.
    if (oa <= 0) return;
    const auto mix = [&](uint8_t s, uint8_t d) {
      return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
  }

  // Fills where `inside` (a signed distance in pixels, negative inside) says, with a one-pixel soft edge.
  void shape(const std::function<float(float x, float y)>& distance, Rgba c) {
    for (int y = 0; y < image_.height; ++y)
      for (int x = 0; x < image_.width; ++x) {
        const float d = distance(x + 0.5f, y + 0.5f);
        // Coverage falls from 1 at d = -0.5 through 0.5 on the outline to 0 at d = 0.5. Deeper
        // inside it exceeds 1, and blend caps it.
        if (d < 0.5f) blend(x, y, c, 0.5f - d);
      }
  }
  void ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    shape([=](float x, float y) {
      const float nx = (x - cx) / rx, ny = (y - cy) / ry;
      // Exact for a circle. On a stretched ellipse the value runs low towards the long ends: one
      // pixel past the tip of a 60 by 14 ellipse gives (61/60 - 1) * 14, about 0.23, so the edge
      // is softer there. Both radii must be above zero.
      return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
    }, c);
  }
  void circle(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }
  void roundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half extents of the box left after taking `radius` off each side; the distance to that box
    // minus `radius` rounds the corners. For 4..296 with radius 26, hx is 120, and at x = 4
    // halfway down qx is 26, so the distance is 0. The radius must not exceed half the shorter
    // side.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    shape([=](float x, float y) {
      const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    }, c);
  }
  void rect(float x0, float y0, float x1, float y1, Rgba c) { roundRect(x0, y0, x1, y1, 0.01f, c); }
  // A stroke of width `w` from (ax, ay) to (bx, by) with round ends.
  void line(float ax, float ay, float bx, float by, float w, Rgba c) {
    shape([=](float x, float y) {
      const float dx = bx - ax, dy = by - ay;
      const float len2 = dx * dx + dy * dy;
      float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
      // Keeps the nearest point on the segment, which makes the ends round. A segment of zero
      // length has t = 0 and draws a dot.
      t = std::clamp(t, 0.0f, 1.0f);
      const float px = ax + t * dx - x, py = ay + t * dy - y;
      return std::sqrt(px * px + py * py) - w / 2;
    }, c);
  }
  void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    shape([=](float x, float y) {
      const auto edge = [&](float x0, float y0, float x1, float y1) {
        const float ex = x1 - x0, ey = y1 - y0, l = std::sqrt(ex * ex + ey * ey);
        return ((x - x0) * ey - (y - y0) * ex) / l;
      };
      // Lets the corners come in either winding by making the inner side negative for all three
      // edges. The largest of the three then decides, so a point is inside when it is inside every
      // edge, and the corners stay pointed. The corners must be distinct, since edge divides by
      // the side's length.
      const float orient = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
      return std::max({orient * edge(ax, ay, bx, by), orient * edge(bx, by, cx, cy), orient * edge(cx, cy, ax, ay)});
    }, c);
  }

 private:
  Image image_;
};

// ---- grounds: 300 x 240, one tile at 100 pixels a unit ----

constexpr int kTileW = 300, kTileH = 240;

Canvas ground(Rgba soil, Rgba furrow, bool furrows, Rgba rim) {
  Canvas c(kTileW, kTileH);
  c.roundRect(4, 4, kTileW - 4, kTileH - 4, 26, rim);
  // Inset by 10 pixels over the first rectangle, so the rim colour remains as a band around the
  // soil.
  c.roundRect(14, 14, kTileW - 14, kTileH - 14, 20, soil);
  if (furrows)
    for (int row = 0; row < 5; ++row) {
      // Rows at 44, 82, 120, 158 and 196, centred on the tile's height of 240.
      const float y = 44 + row * 38.0f;
      c.line(34, y, kTileW - 34, y, 9, furrow);
    }
  return c;
}

Canvas wildGround() {
  Canvas c(kTileW, kTileH);
  c.roundRect(4, 4, kTileW - 4, kTileH - 4, 26, {96, 140, 60});
  c.roundRect(14, 14, kTileW - 14, kTileH - 14, 20, {118, 168, 72});
  const float tufts[][2] = {{60, 60}, {150, 48}, {236, 70}, {92, 132}, {200, 140}, {70, 196}, {160, 190}, {246, 196}};
  for (const auto& t : tufts)
    for (int k = -1; k <= 1; ++k) c.line(t[0], t[1], t[0] + k * 8.0f, t[1] - 18, 4, {78, 122, 46});
  return c;
}

Canvas dryGround() {
  Canvas c = ground({196, 160, 110}, {178, 142, 96}, true, {150, 118, 80});
  const float cracks[][4] = {{70, 80, 100, 110}, {100, 110, 90, 150}, {190, 70, 220, 96}, {220, 96, 250, 90},
                             {150, 160, 180, 190}, {60, 180, 84, 200}};
  // Entries that share an end point, such as (100, 110), join into one bent crack.
  for (const auto& k : cracks) c.line(k[0], k[1], k[2], k[3], 3, {128, 96, 62});
  return c;
}

// ---- crops: 200 x 200, standing on the lower middle of a tile ----

constexpr int kPlantW = 200, kPlantH = 200;

struct Crop {
  const char* folder;
  Rgba fruit;
  Rgba leaf;
  bool round;  // a round fruit on the ground (melons, cabbages) or fruit on stalks
};

// The order matters: entry i becomes Prop/zz and Prop/gs number i + 1, and `folder` is part of the
// plant paths. The loop over the item pictures has its own count of 5.
constexpr Crop kCrops[] = {
    {"baicai", {214, 236, 160}, {92, 170, 70}, true},
    {"luobo", {240, 128, 40}, {70, 160, 60}, false},
    {"xigua", {60, 140, 60}, {80, 150, 50}, true},
    {"caomei", {226, 40, 60}, {60, 150, 60}, false},
    {"nangua", {236, 150, 40}, {90, 150, 50}, true},
};

void leaf(Canvas& c, float x, float y, float len, float angle, Rgba colour) {
  // The angle is in radians, anticlockwise from the right; the sine is subtracted because y runs
  // down.
  const float ex = x + std::cos(angle) * len, ey = y - std::sin(angle) * len;
  c.line(x, y, ex, ey, len * 0.45f, colour);
}

Canvas plantStage(const Crop& crop, int stage) {
  Canvas c(kPlantW, kPlantH);
  const float base = 176;
  const Rgba stalk{70, 120, 50};
  const Rgba dark{static_cast<uint8_t>(crop.leaf.r * 0.8), static_cast<uint8_t>(crop.leaf.g * 0.8),
                  static_cast<uint8_t>(crop.leaf.b * 0.8)};
  // Stages run from 1 to 5, so the stalk grows from 46 to 134 pixels and stays inside the
  // 200-pixel canvas.
  const float h = 24.0f + stage * 22.0f;
  c.line(100, base, 100, base - h, 6, stalk);
  const int leaves = 1 + stage;
  for (int i = 0; i < leaves; ++i) {
    // Spreads the leaf pairs from 0.3 of the stalk upwards: at stage 1 they sit at 0.3 and 0.6, at
    // stage 5 the highest is at 0.8.
    const float y = base - h * (0.3f + 0.6f * i / std::max(leaves, 1));
    const float len = 18.0f + stage * 6.0f;
    // The two leaves of a pair mirror each other, and the darker shade changes sides from pair to
    // pair.
    leaf(c, 100, y, len, 0.5f, i % 2 ? dark : crop.leaf);
    leaf(c, 100, y, len, 3.14159f - 0.5f, i % 2 ? crop.leaf : dark);
  }
  if (stage >= 4) {
    // Young fruit, then ripe fruit.
    const bool ripe = stage == 5;
    // Unripe fruit is the ripe colour averaged with a dull green: {226, 40, 60} becomes {183, 120,
    // 90}. The sums are done in int, so they do not wrap at 255.
    const Rgba fruit = ripe ? crop.fruit
                            : Rgba{static_cast<uint8_t>((crop.fruit.r + 140) / 2), static_cast<uint8_t>((crop.fruit.g + 200) / 2),
                                   static_cast<uint8_t>((crop.fruit.b + 120) / 2)};
    if (crop.round) {
      const float r = ripe ? 34 : 20;
      // The centre depends on the radius so that both fruits, whatever their size, rest 4 pixels
      // below the stalk's foot, at y = 180.
      c.circle(66, base - r + 4, r, fruit);
      c.circle(136, base - r * 0.8f + 4, r * 0.8f, fruit);
      if (ripe) c.circle(58, base - r * 1.4f + 4, r * 0.25f, {255, 255, 255, 120});
    } else {
      const float r = ripe ? 14 : 8;
      for (int i = 0; i < 4; ++i) c.circle(72.0f + i * 18, base - h * 0.55f - (i % 2) * 16, r, fruit);
    }
  }
  return c;
}

Canvas seedMarker() {
  Canvas c(kPlantW, kPlantH);
  c.ellipse(100, 170, 60, 14, {120, 84, 50});
  const float seeds[][2] = {{70, 166}, {92, 172}, {112, 164}, {132, 172}, {84, 158}, {122, 156}};
  for (const auto& s : seeds) c.ellipse(s[0], s[1], 6, 4, {236, 210, 140});
  return c;
}

Canvas deadPlant() {
  Canvas c(kPlantW, kPlantH);
  const Rgba wither{128, 96, 56};
  c.line(100, 176, 96, 110, 6, wither);
  c.line(98, 140, 70, 150, 8, {150, 112, 64});
  c.line(97, 124, 128, 132, 8, {150, 112, 64});
  c.line(96, 110, 116, 96, 6, wither);
  return c;
}

Canvas reclaimMarker() {
  Canvas c(kPlantW, kPlantH);
  c.line(100, 180, 100, 80, 10, {130, 90, 50});
  // Painted after the post to cover its top; the two equal bars of the plus then cross at the
  // board's centre, (100, 75).
  c.roundRect(46, 46, 154, 104, 10, {214, 170, 100});
  c.line(100, 58, 100, 92, 10, {120, 70, 30});
  c.line(83, 75, 117, 75, 10, {120, 70, 30});
  return c;
}

Canvas weeds() {
  Canvas c(kTileW, kTileH);
  // Roots of six tufts on a canvas of tile size. Five blades fan out from each, 30 pixels high in
  // the middle and 18 at the sides.
  const float at[][2] = {{56, 200}, {110, 150}, {230, 190}, {250, 110}, {70, 100}, {180, 210}};
  for (const auto& a : at)
    for (int k = -2; k <= 2; ++k) c.line(a[0], a[1], a[0] + k * 9.0f, a[1] - 30 + std::abs(k) * 6.0f, 5, {60, 130, 40});
  return c;
}

// ---- tile animations: 160 x 160 pictures above the tile ----

Canvas tool(int kind) {
  Canvas c(160, 160);
  // `kind` is the index into `anims` in DrawFarmPictures, so the cases and that list must keep the
  // same order; 7 lands in the default.
  switch (kind) {
    case 0:  // watering can and drops
      c.roundRect(30, 60, 100, 120, 12, {70, 130, 200});
      c.line(96, 78, 136, 52, 10, {70, 130, 200});
      c.line(40, 64, 60, 40, 6, {50, 100, 170});
      for (int i = 0; i < 3; ++i) c.ellipse(136.0f + i * 6, 76.0f + i * 20, 4, 7, {120, 190, 250});
      break;
    case 1:  // sickle for the weeds
      c.line(50, 140, 80, 80, 10, {140, 100, 60});
      c.ellipse(100, 62, 36, 26, {200, 200, 210});
      c.ellipse(108, 72, 30, 20, kClear);
      break;
    case 2:  // spray for the insects
      c.roundRect(50, 50, 96, 130, 10, {220, 80, 80});
      c.rect(62, 32, 84, 52, {90, 90, 90});
      for (int i = 0; i < 5; ++i) c.circle(110.0f + i * 9, 40.0f - (i % 2) * 8, 4, {220, 230, 240});
      break;
    case 3:  // shovel
      c.line(80, 20, 80, 100, 10, {140, 100, 60});
      c.roundRect(58, 96, 102, 148, 12, {170, 170, 180});
      break;
    case 4:  // growth: a green arrow and sparkles
      c.triangle(80, 20, 40, 80, 120, 80, {80, 200, 80});
      // Starts 2 pixels above the arrowhead's base so that the two soft edges leave no seam.
      c.rect(64, 78, 96, 140, {80, 200, 80});
      c.circle(126, 40, 8, {255, 230, 90});
      c.circle(36, 110, 6, {255, 230, 90});
      break;
    case 5:  // harvest basket
      c.roundRect(30, 80, 130, 140, 16, {190, 140, 70});
      c.line(40, 84, 80, 40, 8, {160, 110, 50});
      c.line(120, 84, 80, 40, 8, {160, 110, 50});
      c.circle(60, 80, 14, {230, 60, 60});
      c.circle(96, 78, 14, {250, 180, 40});
      break;
    case 6:  // insects
      for (int i = 0; i < 3; ++i) {
        const float x = 40.0f + i * 38, y = 70.0f + (i % 2) * 30;
        c.ellipse(x, y, 12, 9, {40, 40, 40});
        c.circle(x + 11, y - 2, 5, {60, 60, 60});
        c.line(x - 6, y - 8, x - 12, y - 18, 2, {40, 40, 40});
        c.line(x + 4, y - 8, x + 8, y - 18, 2, {40, 40, 40});
      }
      break;
    default:  // ripe sparkles
      for (int i = 0; i < 4; ++i) {
        const float x = 30.0f + i * 34, y = 40.0f + (i % 2) * 50;
        c.line(x - 10, y, x + 10, y, 4, {255, 240, 120});
        c.line(x, y - 10, x, y + 10, 4, {255, 240, 120});
      }
      break;
  }
  return c;
}

Canvas windmill() {
  Canvas c(220, 320);
  c.triangle(110, 120, 70, 310, 150, 310, {230, 220, 200});
  c.rect(96, 250, 124, 310, {150, 100, 60});
  const float cx = 110, cy = 110;
  for (int i = 0; i < 4; ++i) {
    // Quarter turns starting at 45 degrees, so the sails form an X.
    const float a = 0.785f + i * 1.5708f;
    c.line(cx, cy, cx + std::cos(a) * 96, cy - std::sin(a) * 96, 22, {200, 80, 60});
  }
  // Drawn last to cover the crossing of the sails and the tower's tip.
  c.circle(cx, cy, 12, {90, 60, 40});
  return c;
}

Canvas field() {
  Canvas c(270, 480);  // stretched over the view
  c.rect(0, 0, 270, 480, {150, 200, 110});
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t range) {
    // A fixed seed and wrapping 32-bit arithmetic scatter the blades identically on each run,
    // which a comparison with stored files relies on. The first call gives 52332 % 262 = 194, so
    // the first x is 198.
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 16) % range);
  };
  for (int i = 0; i < 60; ++i) {
    const float x = next(262) + 4, y = next(472) + 4;
    c.line(x, y, x + 3, y - 7, 2, {120, 176, 84});
  }
  return c;
}

// ---- item pictures: 96 x 96 ----

Canvas seedBag(Rgba fruit) {
  Canvas c(96, 96);
  c.roundRect(18, 20, 78, 88, 10, {222, 196, 150});
  c.rect(18, 20, 78, 32, {190, 160, 110});
  c.circle(48, 60, 16, fruit);
  return c;
}

Canvas fruitPicture(const Crop& crop) {
  Canvas c(96, 96);
  if (crop.round) {
    c.circle(48, 54, 32, crop.fruit);
    c.circle(38, 42, 7, {255, 255, 255, 110});
  } else {
    c.ellipse(48, 58, 22, 30, crop.fruit);
  }
  c.line(48, 26, 54, 12, 6, crop.leaf);
  return c;
}

Canvas bottle(Rgba liquid) {
  Canvas c(96, 96);
  c.rect(38, 10, 58, 26, {120, 120, 120});
  c.roundRect(22, 24, 74, 88, 14, {220, 230, 240});
  // Inset within the glass and starting 20 pixels below its top, so the bottle looks partly
  // filled.
  c.roundRect(28, 44, 68, 82, 10, liquid);
  return c;
}

Canvas fertiliserSack(Rgba stripe) {
  Canvas c(96, 96);
  c.roundRect(16, 14, 80, 88, 12, {170, 130, 80});
  c.rect(16, 44, 80, 58, stripe);
  return c;
}

}  // namespace

std::vector<FarmPicture> DrawFarmPictures() {
  std::vector<FarmPicture> out;
  // Stores a copy of the pixels, so the temporary canvas may go after the call.
  const auto put = [&](const std::string& name, const Canvas& c) { out.push_back({name, c.image()}); };
  put("Farm/Land/farm_01", wildGround());
  put("Farm/Land/farm_02", ground({140, 96, 60}, {110, 72, 44}, true, {104, 70, 42}));
  put("Farm/Land/farm_03", ground({160, 114, 70}, {128, 88, 54}, true, {250, 214, 70}));
  put("Farm/Land/farm_04", dryGround());
  put("Farm/Plant/zhongzi", seedMarker());
  put("Farm/Plant/farm_dead", deadPlant());
  put("Farm/Plant/farm_kuangjian", reclaimMarker());
  put("Farm/Plant/grass", weeds());
  for (const Crop& crop : kCrops)
    for (int stage = 1; stage <= 5; ++stage) {
      char leafName[12];  // room for any int, which the format check asks for
      // Two digits, giving paths such as Farm/Plant/baicai/01.
      std::snprintf(leafName, sizeof leafName, "%02d", stage);
      put(std::string("Farm/Plant/") + crop.folder + "/" + leafName, plantStage(crop, stage));
    }
  const char* anims[] = {"water", "weed", "disinsect", "plough", "speed", "harvest", "insect", "ripe"};
  for (int i = 0; i < 8; ++i) put(std::string("Farm/Anim/") + anims[i], tool(i));
  put("Farm/fengche", windmill());
  put("Farm/field", field());

  // The sandbox's catalogue: seeds zz1..zz5 (one per crop), fruit gs1..gs5, tools js1 js2,
  // fertiliser fl1 fl2.
  for (int i = 0; i < 5; ++i) {
    put("Prop/zz" + std::to_string(i + 1), seedBag(kCrops[i].fruit));
    put("Prop/gs" + std::to_string(i + 1), fruitPicture(kCrops[i]));
  }
  put("Prop/js1", bottle({90, 200, 90}));
  put("Prop/js2", bottle({90, 140, 230}));
  put("Prop/fl1", fertiliserSack({90, 160, 70}));
  put("Prop/fl2", fertiliserSack({200, 90, 60}));
  return out;
}

}  // namespace lumivale::tools
