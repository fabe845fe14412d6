#pragma once
// The registry of scene objects by user id or key, and of open popups.

#include "core/singleton.h"

namespace lumivale {

class SingletonCommon : public Singleton<SingletonCommon> {
 public:
  void Init() override {}
};

}  // namespace lumivale
