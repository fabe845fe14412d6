/*
 * Renders glyphs on first request and keeps them by size and codepoint until the font changes or
 * the cache grows too large. The font is opened lazily: Get, Metrics and fontFile lead to open(),
 * which tries the wanted file, then the defaults, once per SetFontFile.
 */
#include "ui/glyph_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/debug_log.h"

#ifndef LUMIVALE_DEFAULT_FONT
#define LUMIVALE_DEFAULT_FONT ""
#endif

namespace lumivale::ui {

GlyphCache& GlyphCache::Shared() {
  static GlyphCache cache;
  return cache;
}

void GlyphCache::SetFontFile(std::string path) {
  GlyphCache& c = Shared();
  // Setting the same path again keeps the face and its glyphs, and does not retry a font that
  // failed.
  if (path == c.wanted_ && c.tried_) return;
  c.wanted_ = std::move(path);
  c.face_.reset();
  c.file_.clear();
  c.tried_ = false;
  c.forget();
}

// The order is the preference, as open() takes the first file that opens.
std::vector<std::string> GlyphCache::DefaultFontFiles() {
  std::vector<std::string> files;
  if (std::string(LUMIVALE_DEFAULT_FONT) != "") files.emplace_back(LUMIVALE_DEFAULT_FONT);
  for (const char* f : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                        "/usr/share/fonts/truetype/arphic/uming.ttc"})
    if (std::find(files.begin(), files.end(), f) == files.end()) files.emplace_back(f);
  return files;
}

void GlyphCache::open() {
  if (tried_) return;
  // Set before trying, so a failure is not repeated and logged for every glyph.
  tried_ = true;
  std::vector<std::string> candidates;
  if (!wanted_.empty()) candidates.push_back(wanted_);
  for (auto& f : DefaultFontFiles()) candidates.push_back(std::move(f));
  std::string failures;
  for (const std::string& path : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      // Only the wanted file's absence is reported; a default missing from this system is normal.
      if (path == wanted_) failures += " " + path + " is no file;";
      continue;
    }
    auto face = platform::FontFace::Open(path);
    if (!face) {
      failures += " " + face.error() + ";";
      continue;
    }
    face_ = std::move(face.value());
    file_ = path;
    if (!wanted_.empty() && path != wanted_)
      engine::Debug::LogWarning("interface font:" + failures + " drawing with " + path + " instead");
    return;
  }
  engine::Debug::LogWarning("interface font: no CJK font found (install fonts-wqy-microhei or set font_file);" +
                            failures + " texts are not drawn");
}

void GlyphCache::forget() {
  // Frees the pixels too, so glyphs answered earlier by Get must not be used after this.
  glyphs_.clear();
  metrics_.clear();
  bytes_ = 0;
}

bool GlyphCache::ready() {
  open();
  return face_ != nullptr;
}

const std::string& GlyphCache::fontFile() {
  open();
  return file_;
}

const Glyph& GlyphCache::Get(char32_t codepoint, int pixelSize) {
  static const Glyph kMissing;
  pixelSize = std::clamp(pixelSize, 1, platform::FontFace::kMaxPixelSize);
  // Size in the upper 32 bits, codepoint in the lower: 'A' (0x41) at 16 pixels gives 0x1000000041.
  const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint64_t>(codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.glyph;
  if (!ready()) return kMissing;
  // Drops the whole cache, and before the insertion, so the new glyph survives.
  if (bytes_ > kMaxBytes) forget();
  // Stored before rendering: a codepoint that fails stays as an empty glyph and is not tried
  // again.
  Stored& s = glyphs_[key];
  ++rendered_;
  if (!face_->Render(codepoint, pixelSize, scratch_)) return s.glyph;
  // Rows from the bottom, as the painter samples them.
  s.pixels.resize(scratch_.coverage.size());
  const size_t w = static_cast<size_t>(scratch_.width);
  // With a height of 3, source row 0 lands in row 2.
  for (int row = 0; row < scratch_.height; ++row)
    std::copy_n(scratch_.coverage.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(row) * w), w,
                s.pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(scratch_.height - 1 - row) * w));
  // The glyph points into s.pixels, which must not be resized afterwards.
  s.glyph = {true, {s.pixels.data(), scratch_.width, scratch_.height}, scratch_.left, scratch_.top, scratch_.advance};
  bytes_ += s.pixels.size() + sizeof(Stored);
  return s.glyph;
}

platform::FontMetrics GlyphCache::Metrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, platform::FontFace::kMaxPixelSize);
  if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
  // Estimate without a font, not stored: 20 pixels give 16 and -4.
  if (!ready()) return {static_cast<float>(pixelSize) * 0.8f, static_cast<float>(pixelSize) * -0.2f};
  return metrics_[pixelSize] = face_->Metrics(pixelSize);
}

}  // namespace lumivale::ui
