#pragma once
// What a mannequin shows: its worn items, its pose (the clip suffix) and its name.

#include <string>
#include <vector>

#include "core/records/produt_item.h"

namespace lumivale {

struct ModelInfo {
  std::vector<ProdutItemPtr> itemList;
  std::string postMode = "_mo1";
  std::string name;
};

}  // namespace lumivale
