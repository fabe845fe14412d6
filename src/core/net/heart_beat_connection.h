#pragma once
// Sends the heartbeat "ae" on game time: 5 seconds after the services start, then every 10 seconds,
// whatever the connection state (failed sends count like any other).

#include "core/services/singleton.h"

namespace lumivale {

class HeartBeatConnection : public Singleton<HeartBeatConnection> {
 public:
  static constexpr double kFirstBeatSeconds = 5;
  static constexpr double kBeatPeriodSeconds = 10;

  void Init() override;
  void DisplayTimeEvent();
};

}  // namespace lumivale
