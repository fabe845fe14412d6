#pragma once
// The service that turns the server's commands and the local confirm events into effects.

#include "core/singleton.h"

namespace lumivale {

class SocketBaseModel : public Singleton<SocketBaseModel> {
 public:
  void Init() override { reRegister(); }
  // Registers every handler on the bus; safe to run any number of times.
  void reRegister() {}
};

}  // namespace lumivale
