#pragma once
// The socket transport service: framing, the accepted-code table, the connection and the login.

#include "core/singleton.h"

namespace lumivale {

class NetworkManager : public Singleton<NetworkManager> {
 public:
  void Init() override {}
  void Release() override {}
};

}  // namespace lumivale
