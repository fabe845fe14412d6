// Handlers registered ahead of the features that give them their effects. Until a feature brings
// its own body, each server handler runs the body check only (so an "error" reply is still shown to
// the user) and each confirm event does nothing. A feature that builds a handler removes its line
// here.

#include "commands/socket_base_model.h"

namespace lumivale {

#define LUMIVALE_WAITING(method)                                                \
  void SocketBaseModel::method(const std::string& type, const std::any& param) { \
    guarded(type, [&] { dealJson(param); });                                     \
  }
#define LUMIVALE_WAITING_EVENT(method) \
  void SocketBaseModel::method(const std::string&, const std::any&) {}

#undef LUMIVALE_WAITING
#undef LUMIVALE_WAITING_EVENT

}  // namespace lumivale
