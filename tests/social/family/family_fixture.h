#pragma once
// A logged-in client over the scripted game server and web interface, with a room's interface:
// the canvas, the confirm dialog's opener, the bottom bar and the family panels' openers, as the
// packaged rooms place them. The signed-in user is user 12.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/message.h"
#include "platform/byte_reader.h"
#include "support/web_client_fixture.h"

namespace lumivale::testing {

class FamilyFixture : public WebClientFixture {
 protected:
  void SetUp() override;
  size_t hostCalls(std::string_view method, const std::vector<platform::HostArg>& args) const;

  // A members entry as the server writes it.
  static Json member(int32_t id, const std::string& name, int32_t post, const std::string& title = "");
  // An own-family answer.
  static Json myGang(int32_t id, int32_t post, const std::string& name = "F", int32_t level = 3);
  // The own family as the leader (or `post`) sees it, on its first members page.
  void openOwnFamily(int32_t post, std::vector<Json> members, int32_t pages = 1);
  // Taps the member row showing `userId`; fails when none does.
  void selectMember(int32_t userId);
  // The confirm dialog's question, and its confirm button tapped.
  std::string question() const;
  void confirmDialog();
  static platform::Bytes png(uint8_t red = 200);
};

}  // namespace lumivale::testing
