#pragma once
// The shortcut for senders that hold a body as JSON text: parsed and sent through the transport, so
// what goes on the wire is the compact form of the text with its numbers as they were written
// (64-bit integers and doubles too; a whole double in the 32-bit range goes without its fraction).

#include <memory>
#include <string>

namespace lumivale {

class SendMessageSimple {
 public:
  // Created on first use and kept for the life of the application; it holds no state.
  static SendMessageSimple* getInstance();

  // `body` is the JSON text of one object; text that is not valid JSON throws
  // std::invalid_argument in the caller. Nothing is sent while the transport does not exist.
  void sendMessage(const std::string& cmd, const std::string& body);

 private:
  static inline std::unique_ptr<SendMessageSimple> instance;
};

}  // namespace lumivale
