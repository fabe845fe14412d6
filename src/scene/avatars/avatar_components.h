#pragma once
// The avatar components that scene files and the avatar bundles name, and the own-avatar slots of
// the client state; registered once at start, before the first scene loads.

namespace lumivale {

class AvatarComponents {
 public:
  static void registerAll();
};

}  // namespace lumivale
