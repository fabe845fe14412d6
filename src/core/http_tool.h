#pragma once
// The web interface client that posts in the background and calls back on the main thread.

#include "core/singleton.h"

namespace lumivale {

class HttpTool : public Singleton<HttpTool> {
 public:
  void Init() override {}
};

}  // namespace lumivale
