#pragma once
// Sends the heartbeat "ae" on game time.

#include "core/singleton.h"

namespace lumivale {

class HeartBeatConnection : public Singleton<HeartBeatConnection> {
 public:
  void Init() override {}
};

}  // namespace lumivale
