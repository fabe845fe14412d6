#pragma once
// The components of other players' avatars that scene files and bundles name: the spawner of the
// online players and the remote controllers.

namespace lumivale {

class RemotePlayerComponents {
 public:
  static void registerAll();
};

}  // namespace lumivale
