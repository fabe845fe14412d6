// Downloaded ".css" textures are untrusted: the container check and the restore step must turn any
// bytes into a picture file or a clean failure, never a read past the end.

#include <cstddef>
#include <cstdint>

#include "core/web/jm.h"
#include "platform/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumivale;
  const platform::ByteView bytes(data, size);
  const bool container = JM::isContainer(bytes);
  try {
    auto source = std::make_shared<ByteBuffer>(platform::Bytes(bytes.begin(), bytes.end()));
    if (size > 0) source->seek(data[0] % (size + 1));
    auto result = JM::decode(source);
    if (result->position() != 0) __builtin_trap();
    if (!container && result != source) __builtin_trap();
    (void)platform::decodeImage(result->bytes());
  } catch (const JM::Failure&) {
  }
  return 0;
}
