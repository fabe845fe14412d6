#pragma once
// Filters applied to pictures before they are encoded.

#include "platform/image_codec.h"

namespace lumivale::platform {

// Reduces every channel (alpha too) to 4 bits with Floyd–Steinberg error diffusion: pixels are
// visited row by row in the order they are stored; each channel value v (0..1) becomes
// min(1, floor(16 v) / 15) and the difference goes 7/16 to the next pixel of the row and 3/16, 5/16,
// 1/16 to the pixels below-left, below and below-right in the following row. Results are multiples
// of 17 in 8 bits. A picture whose pixel buffer does not match its size is left unchanged (false).
bool ditherFloydSteinberg4(Image& image);

}  // namespace lumivale::platform
