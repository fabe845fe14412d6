/*
 * Draws the cameras into a screen-sized picture and writes it as a PNG file. `Request` only
 * queues; `TakeRequested` empties the queue through `WritePng`, which calls `Render`. Failures
 * travel back as text, and for queued requests they end as a logged warning.
 */
#include "engine/screen_capture.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/rasteriser.h"
#include "engine/screen.h"

namespace lumivale::engine {
namespace {

struct Pending {
  std::string path;
  ScreenCapture::Content content;
};

std::vector<Pending>& requests() {
  static std::vector<Pending> r;
  return r;
}

const char* nameOf(ScreenCapture::Content content) {
  return content == ScreenCapture::Content::Screen ? "the screen" : "the main camera";
}

}  // namespace

std::optional<std::string> ScreenCapture::Render(Content content, std::shared_ptr<RenderTexture>& picture) {
  // A picture passed in again is reused while its size still matches the screen and it has depth;
  // otherwise the caller's pointer is replaced.
  if (!picture || picture->width() != Screen::width() || picture->height() != Screen::height() || !picture->hasDepth())
    picture = RenderTexture::Create(Screen::width(), Screen::height(), 24);
  picture->Clear({0, 0, 0, 255});
  std::vector<Camera*> cameras;
  std::vector<Camera*> targeted;
  for (Camera* c : Camera::allCameras()) {
    if (!c->targetTexture)
      cameras.push_back(c);
    else if (c->renderAtCapture)
      targeted.push_back(c);
  }
  // The stable sort keeps cameras of equal depth in the order of `allCameras`; a higher depth is
  // drawn later, over the earlier ones.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (content == Content::Scene) {
    Camera* camera = Camera::main();
    // The list is sorted by now, so the front is the screen camera with the lowest depth.
    if (!camera && !cameras.empty()) camera = cameras.front();
    if (!camera) return "no camera to capture";
    Rasteriser::Render(*camera, *picture, Rasteriser::Options{false});
    return std::nullopt;
  }
  // Cameras with a picture of their own that ask for it (a magnified view shown on the interface)
  // render only for a capture, before the screen's cameras whose interface may show them.
  std::stable_sort(targeted.begin(), targeted.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : targeted) Rasteriser::Render(*c, *c->targetTexture);
  for (Camera* c : cameras) Rasteriser::Render(*c, *picture);
  Rasteriser::RenderOverlay(*picture);
  return std::nullopt;
}

std::optional<std::string> ScreenCapture::WritePng(const std::string& path, Content content) {
  if (path.empty()) return "no file to capture into";
  // Starts empty, so `Render` makes a new picture for each file.
  std::shared_ptr<RenderTexture> picture;
  if (auto failure = Render(content, picture)) return failure;
  const auto texture = TextureToTexture2D(picture);
  if (!texture) return "empty picture";
  auto png = EncodeToPNG(*texture);
  if (!png) return "cannot encode the capture: " + png.error();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // Closing flushes what is still buffered, so the check after it catches late write errors as
  // well as a file that could not be opened.
  out.close();
  if (!out) return "cannot write " + path;
  return std::nullopt;
}

void ScreenCapture::Request(std::string path, Content content) { requests().push_back({std::move(path), content}); }

size_t ScreenCapture::pending() { return requests().size(); }

void ScreenCapture::TakeRequested() {
  if (requests().empty()) return;
  // The queue is swapped out before any drawing. A request made during these captures lands in the
  // emptied queue and waits for the next call, and the loop's own list does not change under it.
  std::vector<Pending> now;
  now.swap(requests());
  for (const Pending& r : now) {
    // A failed capture is logged and the loop goes on to the next request.
    if (auto failure = WritePng(r.path, r.content))
      Debug::LogWarning("capture: " + *failure);
    else
      Debug::Log(std::string("captured ") + nameOf(r.content) + " into " + r.path);
  }
}

}  // namespace lumivale::engine
