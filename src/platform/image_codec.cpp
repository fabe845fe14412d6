/*
 * Converts PNG and JPEG files to RGBA pixels, encodes such pixels again and scales them. Image is
 * the common form: four bytes per pixel, rows packed without padding. Decoding checks the
 * signature and the declared size before it asks for pixels, while encoding and resizing first run
 * checkImage, because the C libraries see only a pointer and dimensions. Problems come back as a
 * Failure with a reason, and library handles are released before the functions return.
 */
#include "platform/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

namespace lumivale::platform {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool startsWith(ByteView data, const std::uint8_t (&signature)[N]) {
  // The length test comes first so that memcmp stays inside a short or empty file.
  return data.size() >= N && std::memcmp(data.data(), signature, N) == 0;
}

std::string stbReason(const char* what) {
  // stb_image keeps only its latest failure reason, so this has to run right after the call that
  // failed.
  const char* reason = stbi_failure_reason();
  return std::string(what) + (reason ? std::string(": ") + reason : std::string());
}

std::string withinLimits(std::int64_t w, std::int64_t h, const ImageLimits& limits) {
  if (w <= 0 || h <= 0) return "image has no pixels";
  if (w > limits.maxWidth || h > limits.maxHeight || w * h > limits.maxPixels) {
    return "image of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the size limit";
  }
  return {};
}

// An Image built by hand may not match its own dimensions; the C encoders would read past it.
std::string checkImage(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return "image has no pixels";
  const std::int64_t bytes = std::int64_t{image.width} * image.height * 4;
  if (bytes > INT_MAX) return "image too large to encode";
  // The match must be exact: a 2 x 3 image needs 24 bytes, and a longer buffer is refused as well
  // as a shorter one.
  if (static_cast<std::int64_t>(image.rgba.size()) != bytes) return "image pixel data does not match its size";
  return {};
}

}  // namespace

Result<Image> decodeImage(ByteView file, const ImageLimits& limits) {
  // stb_image can recognise other formats too, so the signature decides here before it sees the
  // data.
  if (!startsWith(file, kPngSignature) && !startsWith(file, kJpegSignature)) {
    return Failure{"not a PNG or JPEG file"};
  }
  // stb_image takes the length as an int; a larger size would not survive the cast.
  if (file.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"image file too large"};
  const int length = static_cast<int>(file.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(file.data(), length, &w, &h, &channels)) {
    return Failure{stbReason("unreadable image header")};
  }
  // Only the header has been read so far. A small file can declare 20000 x 20000 pixels, which
  // would take 1.6 GB as RGBA, so the limits apply before the full decode.
  if (auto why = withinLimits(w, h, limits); !why.empty()) return Failure{why};

  // The final 4 asks for RGBA whatever the file holds; channels still reports the file's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(file.data(), length, &w, &h, &channels, 4);
  if (!pixels) return Failure{stbReason("image decoding failed")};
  // Owns stb's buffer from here on, so it is freed even when the copy into the vector throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
  try {
    return Image{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * std::size_t(h) * 4)};
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory for the decoded image"};
  }
}

namespace {

// libpng reports a failure by a long jump back to where the writing began; no message is printed.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}
void pngAppend(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  // libpng delivers the file in pieces, in order; each is appended to the Bytes that encodePng
  // registered.
  out->insert(out->end(), data, data + size);
}
void pngFlush(png_structp) {}

// Everything that changes while libpng writes lives outside this frame, so the jump back skips
// nothing that would need cleaning up.
bool writePng(png_structp png, png_infop info, const Image& image, png_bytepp rows) {
  // setjmp returns 0 at first and 1 after pngFailed jumps back, so a libpng error during the calls
  // below ends as false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The fastest deflate level, each row against the one above and runs only: a 1080 x 1920 screen
  // in a few tens of milliseconds (the best compression took ten times as long for a file half
  // the size).
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  // A row equal to the one above filters to zeros, which the run-length strategy packs well. These
  // settings must precede png_write_png.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

Result<Bytes> encodePng(const Image& image) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  Bytes out;
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // The rows point into the image's own pixels, without a copy: at width 10, row 2 starts at byte
  // 80. The cast is there because libpng takes non-const row pointers.
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(image.rgba.data() + y * static_cast<std::size_t>(image.width) * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is null if either creation failed, so one test covers both; the destroy call accepts a
  // null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Failure{"PNG encoder unavailable"};
  }
  png_set_write_fn(png, &out, pngAppend, pngFlush);
  const bool written = writePng(png, info, image, rows.data());
  // Runs after success and failure alike; after a failure the partly filled out is discarded.
  png_destroy_write_struct(&png, &info);
  if (!written) return Failure{"PNG encoding failed"};
  return out;
}

Result<Bytes> encodeJpeg(const Image& image, int quality) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  tjhandle handle = tjInitCompress();
  if (!handle) return Failure{"JPEG encoder unavailable"};
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Pitch 0 means packed rows. JPEG has no alpha, so the fourth byte is ignored. A quality of 0
  // becomes 1, and 150 becomes 100.
  const int rc = tjCompress2(handle, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA,
                             &jpeg, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
  // Both the copy and the error text are taken before the buffer and the handle they come from are
  // released.
  Result<Bytes> result = rc == 0 && jpeg
      ? Result<Bytes>(Bytes(jpeg, jpeg + size))
      : Result<Bytes>(Failure{std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle)});
  tjFree(jpeg);
  tjDestroy(handle);
  return result;
}

Result<Image> resizeImage(const Image& image, int width, int height, const ImageLimits& limits) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  // The limits apply to the requested size, not to the source; a zero or negative target is
  // refused here too.
  if (auto why = withinLimits(width, height, limits); !why.empty()) return Failure{why};
  Image out;
  out.width = width;
  out.height = height;
  try {
    out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory for the resized image"};
  }
  // Strides of 0 mean packed rows. Channel 3 is named as alpha and the flags are 0, so colours
  // count as not premultiplied and are weighted by alpha, which keeps transparent pixels from
  // tinting the edges.
  if (!stbir_resize_uint8_generic(image.rgba.data(), image.width, image.height, 0, out.rgba.data(),
                                  width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                  STBIR_COLORSPACE_LINEAR, nullptr)) {
    return Failure{"image resize failed"};
  }
  return out;
}

}  // namespace lumivale::platform
