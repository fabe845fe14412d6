#pragma once
// The farm's packaged pictures, drawn by code: the grounds of a land tile ("Farm/Land/"), the
// crops at each growth stage with the seed, dead and reclaim markers ("Farm/Plant/"), the weeds
// and the pictures of the tile animations ("Farm/Anim/"), the windmill and the field behind the
// tiles, and the item pictures of the farm's seeds, tools, fertiliser and fruit ("Prop/"). Flat
// shapes with soft edges, small enough to keep in the source tree; the sandbox's catalogue names
// the same crops and items.

#include <string>
#include <vector>

#include "platform/image_codec.h"

namespace lumivale::tools {

struct FarmPicture {
  std::string name;  // the resource path, without ".png"
  platform::Image image;
};

std::vector<FarmPicture> DrawFarmPictures();

}  // namespace lumivale::tools
