// Server commands from a hostile server, through the booted client's command table: each input is a
// run of framed commands, every code the client registered a handler for, with bodies made of the
// members the handlers read (body_members.h, gathered from the sources at build time) holding
// values of every kind the body rules know and a few they refuse (numbers past 32 bits, texts
// that are not numbers, "nan", nesting). The frames go through the network manager's receive step
// as the socket's bytes would, then frames run so the handlers and the tasks they start do their
// work. The first input byte chooses how many commands; each command takes its code, then its
// members, from the bytes that follow.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "body_members.h"
#include "booted_client.h"
#include "commands/socket_base_model.h"
#include "core/bus/message_dispatcher.h"
#include "core/net/network_manager.h"
#include "platform/frame_codec.h"

namespace {

using namespace lumivale;
using Json = nlohmann::ordered_json;

// The input, read a byte at a time; past its end every read is 0.
struct Bytes {
  const uint8_t* at;
  const uint8_t* end;
  bool empty() const { return at >= end; }
  uint8_t byte() { return at < end ? *at++ : 0; }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }
  std::string text(size_t most) {
    const size_t n = std::min<size_t>(byte() % (most + 1), static_cast<size_t>(end - std::min(at, end)));
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      // Printable ASCII and a few multi-byte characters: the body must stay UTF-8 to be read at all.
      const uint8_t b = byte();
      if (b < 0xF0) out.push_back(static_cast<char>(0x20 + b % 0x5F));
      else out += "名";
    }
    return out;
  }
};

Json value(Bytes& in, int depth);

Json object(Bytes& in, int depth) {
  Json o = Json::object();
  const int members = in.byte() % 9;
  for (int i = 0; i < members; ++i) {
    const std::string_view name = kBodyMembers[in.byte() % std::size(kBodyMembers)];
    o[std::string(name)] = value(in, depth + 1);
  }
  return o;
}

Json value(Bytes& in, int depth) {
  static constexpr const char* kOddTexts[] = {"nan", "inf", "-inf", "1e308", "1e999", "0x10", "", " 5", "5 ", "-0",
                                              "2147483648", "3.5", "true", "null", "[]", "[{\"id\":1}]", "{}"};
  const uint8_t kind = in.byte();
  switch (kind % (depth > 3 ? 10 : 14)) {
    case 0: return static_cast<int32_t>(in.word());
    case 1: return static_cast<int32_t>(in.byte()) - 2;  // small ids, counts, flags, the own id 0
    case 2: return int64_t{static_cast<int32_t>(in.word())} * 4096;  // past 32 bits
    case 3: {
      double d;
      const uint64_t bits = uint64_t{in.word()} << 32 | in.word();
      std::memcpy(&d, &bits, sizeof d);
      return std::isfinite(d) ? d : 0.5;
    }
    case 4: return std::to_string(static_cast<int32_t>(in.word()) % 100000);
    case 5: return kOddTexts[in.byte() % std::size(kOddTexts)];
    case 6: return in.text(24);
    case 7: return nullptr;
    case 8: return (kind & 0x80) != 0;
    case 9: return 2000000 + in.byte() % 8;  // the user ids the sandbox gives
    case 10: return object(in, depth);
    case 11:
    case 12: {
      Json list = Json::array();
      const int items = in.byte() % 6;
      for (int i = 0; i < items; ++i) list.push_back(kind % 2 ? object(in, depth) : value(in, depth + 1));
      return list;
    }
    default: return object(in, depth).dump();  // an object sent as its text
  }
}

// Every code with a handler on the bus that the network manager lets through.
std::vector<std::string> registeredCodes() {
  std::vector<std::string> codes;
  auto* bus = MessageDispatcher::GetInstance();
  auto* network = NetworkManager::GetInstance();
#define LUMIVALE_FUZZ_CODE(code, method) \
  if (bus && network && bus->handlerCount(code) > 0 && network->accepts(code)) codes.emplace_back(code);
  LUMIVALE_SERVER_COMMANDS(LUMIVALE_FUZZ_CODE)
#undef LUMIVALE_FUZZ_CODE
  return codes;
}

// The socket's two calls over the frames of one input.
struct Arrived {
  std::span<const uint8_t> data;
  size_t taken = 0;
  size_t available() const { return data.size() - taken; }
  platform::TcpResult read(std::span<uint8_t> out) {
    if (out.size() > available()) return {platform::TcpStatus::failed, "not available"};
    std::memcpy(out.data(), data.data() + taken, out.size());
    taken += out.size();
    return {};
  }
};

struct Client : fuzzing::BootedClient {
  std::vector<std::string> codes;

  Client() : BootedClient("commands", engine::RuntimePlatform::Android, 3) {
    // Every command of an input in one receive step.
    NetworkManager::receiveBudget = std::chrono::seconds(10);
    codes = registeredCodes();
    if (codes.size() < 100) std::abort();  // the table was not built: nothing would be reached
  }
};

Client& client() { return fuzzing::theClient<Client>(); }

}  // namespace

// The client tries its connection again now and then; a leak check that falls while the
// resolver's own thread holds an attempt sees that attempt's memory in flight.
extern "C" const char* __lsan_default_suppressions() { return "leak:resolve_query_op\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  client();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Client& c = client();
  Bytes in{data, data + size};
  const int commands = 1 + in.byte() % 8;
  std::vector<uint8_t> stream;
  for (int i = 0; i < commands && !in.empty(); ++i) {
    const std::string& code = c.codes[in.byte() % c.codes.size()];
    const Json body = object(in, 0);
    auto frame = platform::encodeFrame(code, body.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (frame) stream.insert(stream.end(), frame->begin(), frame->end());
  }
  NetworkManager* network = NetworkManager::GetInstance();
  if (!network) __builtin_trap();  // the client lost its transport service
  Arrived arrived{stream};
  network->receive(arrived);
  // The handlers run on the bus in the next frame; the tasks they start take a few more.
  for (int i = 0; i < 4; ++i) c.engine.step(1.0 / 30);
  c.quiet.clear();
  return 0;
}
