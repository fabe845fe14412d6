#include "platform/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

namespace lumivale::platform {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool startsWith(ByteView data, const std::uint8_t (&signature)[N]) {
  return data.size() >= N && std::memcmp(data.data(), signature, N) == 0;
}

std::string stbReason(const char* what) {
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
  if (static_cast<std::int64_t>(image.rgba.size()) != bytes) return "image pixel data does not match its size";
  return {};
}

}  // namespace

Result<Image> decodeImage(ByteView file, const ImageLimits& limits) {
  if (!startsWith(file, kPngSignature) && !startsWith(file, kJpegSignature)) {
    return Failure{"not a PNG or JPEG file"};
  }
  if (file.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"image file too large"};
  const int length = static_cast<int>(file.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(file.data(), length, &w, &h, &channels)) {
    return Failure{stbReason("unreadable image header")};
  }
  if (auto why = withinLimits(w, h, limits); !why.empty()) return Failure{why};

  stbi_uc* pixels = stbi_load_from_memory(file.data(), length, &w, &h, &channels, 4);
  if (!pixels) return Failure{stbReason("image decoding failed")};
  std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
  try {
    return Image{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * std::size_t(h) * 4)};
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory for the decoded image"};
  }
}

Result<Bytes> encodePng(const Image& image) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  Bytes out;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    return Failure{"PNG encoding failed"};
  }
  return out;
}

Result<Bytes> encodeJpeg(const Image& image, int quality) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  tjhandle handle = tjInitCompress();
  if (!handle) return Failure{"JPEG encoder unavailable"};
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(handle, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA,
                             &jpeg, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
  Result<Bytes> result = rc == 0 && jpeg
      ? Result<Bytes>(Bytes(jpeg, jpeg + size))
      : Result<Bytes>(Failure{std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle)});
  tjFree(jpeg);
  tjDestroy(handle);
  return result;
}

Result<Image> resizeImage(const Image& image, int width, int height, const ImageLimits& limits) {
  if (auto why = checkImage(image); !why.empty()) return Failure{why};
  if (auto why = withinLimits(width, height, limits); !why.empty()) return Failure{why};
  Image out;
  out.width = width;
  out.height = height;
  try {
    out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory for the resized image"};
  }
  if (!stbir_resize_uint8_generic(image.rgba.data(), image.width, image.height, 0, out.rgba.data(),
                                  width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                  STBIR_COLORSPACE_LINEAR, nullptr)) {
    return Failure{"image resize failed"};
  }
  return out;
}

}  // namespace lumivale::platform
