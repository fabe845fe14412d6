#pragma once
// The web interface and the static file server as a test scripts them: cpp-httplib on an ephemeral
// loopback port, on a thread of its own. Every request is recorded (method, path, form fields in
// the order they came, multipart parts in order, raw body); posts are answered with the JSON text
// scripted for their path (404 when none), GETs with the files and folders given to it. A path can
// be stalled: its requests wait, unanswered, until released or the server stops. A path can be
// moved: its requests, of any method, are answered with a redirect status and a Location.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/services/client_settings.h"
#include "platform/byte_reader.h"

namespace httplib {
class Server;
struct Response;
}

namespace lumivale::engine {
class Engine;
}

namespace lumivale::testing {

class WebTestServer {
 public:
  struct Part {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string data;
  };
  struct Request {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> form;  // url-encoded fields, decoded, in order
    std::vector<Part> parts;                                 // multipart parts, in order
    std::string target;                                      // a GET's path and query as sent
    std::string field(std::string_view name) const;           // first field of that name, or ""
  };

  WebTestServer();
  ~WebTestServer();
  WebTestServer(const WebTestServer&) = delete;
  WebTestServer& operator=(const WebTestServer&) = delete;

  uint16_t port() const { return port_; }
  // The settings with the web interface and the static files on this server.
  ClientSettings pointSettings(ClientSettings settings) const;

  // Posts to `path` get `json` with `status`; answers queued by `answerOnce` come first, one each.
  void answer(const std::string& path, std::string json, int status = 200);
  void answerOnce(const std::string& path, std::string json, int status = 200);
  // Posts to `path` that no scripted answer serves get what `responder` makes of the request (on
  // the server's thread).
  using Responder = std::function<std::string(const Request&)>;
  void respond(const std::string& path, Responder responder);
  // GETs of `path` get these bytes; GETs below `mount` get the files of `folder`.
  void serveFile(const std::string& path, platform::Bytes bytes, std::string contentType = "image/png");
  void serveFolder(const std::string& mount, const std::string& folder);

  // Requests to `path` get `status` (301, 302, 303, 307, 308) with `location` (a path here, or a
  // whole URL) and no body.
  void redirect(const std::string& path, std::string location, int status = 302);

  void stall(const std::string& path);
  void release();

  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(std::string_view path) const;
  size_t count(std::string_view path) const { return requestsTo(path).size(); }
  // Waits (real time) until `path` has seen `n` requests; answers whether it did.
  bool waitFor(std::string_view path, size_t n, double seconds = 5) const;

 private:
  struct Answer {
    std::string json;
    int status;
  };
  void record(Request request);
  std::optional<Answer> answerFor(const std::string& path);
  Responder responderFor(const std::string& path);
  std::map<std::string, Responder> responders_;
  // Answers a moved path with its redirect; false for others.
  bool redirected(const std::string& path, httplib::Response& res);
  void waitIfStalled(const std::string& path);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Request> requests_;
  std::map<std::string, std::deque<Answer>> once_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::pair<std::string, int>> redirects_;
  std::map<std::string, std::pair<platform::Bytes, std::string>> files_;
  std::vector<std::pair<std::string, std::string>> folders_;
  std::vector<std::string> stalled_;
  bool stopping_ = false;
};

// Steps frames until `done` holds, for work that waits on real I/O (a transfer on loopback): the
// frames themselves keep the simulated clock; only the limit is real time.
bool stepUntilDone(engine::Engine& engine, const std::function<bool()>& done, double realSeconds = 10);

}  // namespace lumivale::testing
