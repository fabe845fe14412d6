/*
 * Runs an HTTP server on its own thread and answers from tables that the test thread fills while
 * it runs. A request is recorded first, then held while its path is stalled, then redirected if
 * the path was moved, and after that served from the scripted answers, responders, files or
 * folders. One mutex guards the tables and the record, and one condition variable wakes both the
 * stalled handlers and the tests waiting for a request. The constructor returns once the server
 * runs; the destructor frees stalled handlers before it stops the server and joins the thread.
 */
#include "support/web_test_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"

namespace lumivale::testing {

namespace {

// Decodes one form name or value. A "%" without two hex digits after it is kept as it stands:
// "a%2" stays "a%2", while "a%20b" becomes "a b".
std::string percentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (body.empty()) return fields;
  size_t start = 0;
  // The bound is inclusive so that an empty last piece still counts: "a=1&" gives ("a", "1") and
  // ("", ""). A name without "=" gets an empty value. Pieces are split before decoding, so an
  // encoded "&" or "=" stays inside its field.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    size_t eq = pair.find('=');
    fields.emplace_back(percentDecode(pair.substr(0, eq)),
                        eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return fields;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string WebTestServer::Request::field(std::string_view name) const {
  for (const auto& [key, value] : form)
    if (key == name) return value;
  return {};
}

WebTestServer::WebTestServer() : server_(std::make_unique<httplib::Server>()) {
  // One request per connection: an idle keep-alive connection of a client that outlives the
  // server would hold stop() for the whole keep-alive time.
  server_->set_keep_alive_max_count(1);
  // With a content reader the library leaves the body unread until the handler asks for it, so
  // both branches below read it to the end before the request is recorded.
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    Request r{"POST", req.path, req.get_header_value("Content-Type"), {}, {}, {}, {}};
    if (req.is_multipart_form_data()) {
      reader(
          [&](const httplib::MultipartFormData& file) {
            r.parts.push_back(Part{file.name, file.filename, file.content_type, {}});
            return true;
          },
          [&](const char* data, size_t length) {
            // The header callback has already added the part these bytes belong to, so back() is
            // valid; a large part may arrive in several chunks.
            r.parts.back().data.append(data, length);
            return true;
          });
    } else {
      reader([&](const char* data, size_t length) {
        r.body.append(data, length);
        return true;
      });
      if (r.contentType.starts_with("application/x-www-form-urlencoded")) r.form = decodeForm(r.body);
    }
    // Recorded before the stall, so a test can wait for a request to arrive and act while its
    // answer is held back. record() takes a copy, which leaves r whole for the responder.
    record(r);
    waitIfStalled(req.path);
    if (redirected(req.path, res)) return;
    if (auto a = answerFor(req.path)) {
      res.status = a->status;
      res.set_content(a->json, "application/json");
    } else if (auto by = responderFor(req.path)) {
      res.status = 200;
      // The responder is a copy and runs without the mutex held, so it may itself call this
      // server's scripting methods.
      res.set_content(by(r), "application/json");
    } else {
      res.status = 404;
    }
  });
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    record(Request{"GET", req.path, {}, {}, {}, {}, req.target});
    waitIfStalled(req.path);
    if (redirected(req.path, res)) return;
    // Taken only here because waitIfStalled and redirected lock the same non-recursive mutex;
    // holding it across them would deadlock.
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(req.path); it != files_.end()) {
      res.set_content(std::string(platform::asText(it->second.first)), it->second.second);
      return;
    }
    // Folders are tried in the order they were added, and one without the file passes the request
    // on to the next. With the mount "/res/", a GET of "/res/a/b.png" reads "a/b.png" inside its
    // folder.
    for (const auto& [mount, folder] : folders_) {
      if (!req.path.starts_with(mount) || req.path.find("..") != std::string::npos) continue;
      if (auto bytes = readFile(std::filesystem::path(folder) / req.path.substr(mount.size()))) {
        res.set_content(*bytes, "application/octet-stream");
        return;
      }
    }
    res.status = 404;
  });
  const int port = server_->bind_to_any_port("127.0.0.1");
  port_ = static_cast<uint16_t>(port);
  // Bound and listening already: connections wait in the backlog until the thread accepts them.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the thread runs would be lost and leave it listening for ever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

WebTestServer::~WebTestServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a handler between testing its predicate and going to sleep
    // cannot miss the change. Without it a handler stalled at the end of a test would keep the
    // join below waiting.
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  thread_.join();
}

ClientSettings WebTestServer::pointSettings(ClientSettings settings) const {
  settings.webHost = "127.0.0.1";
  settings.webPort = port_;
  // The static file host takes its port in the same string, while the web interface has a field
  // for each.
  settings.resHost = "127.0.0.1:" + std::to_string(port_);
  return settings;
}

void WebTestServer::answer(const std::string& path, std::string json, int status) {
  std::lock_guard lock(mutex_);
  answers_[path] = Answer{std::move(json), status};
}

void WebTestServer::respond(const std::string& path, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[path] = std::move(responder);
}

// An empty function means there is no responder, which the POST handler tests before it falls back
// to 404.
WebTestServer::Responder WebTestServer::responderFor(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = responders_.find(path);
  return it == responders_.end() ? Responder{} : it->second;
}

void WebTestServer::answerOnce(const std::string& path, std::string json, int status) {
  std::lock_guard lock(mutex_);
  once_[path].push_back(Answer{std::move(json), status});
}

void WebTestServer::serveFile(const std::string& path, platform::Bytes bytes, std::string contentType) {
  std::lock_guard lock(mutex_);
  files_[path] = {std::move(bytes), std::move(contentType)};
}

void WebTestServer::serveFolder(const std::string& mount, const std::string& folder) {
  std::lock_guard lock(mutex_);
  folders_.emplace_back(mount, folder);
}

void WebTestServer::redirect(const std::string& path, std::string location, int status) {
  std::lock_guard lock(mutex_);
  redirects_[path] = {std::move(location), status};
}

// Sets the status and the Location and leaves the body empty; the handler must return at once when
// this answers true.
bool WebTestServer::redirected(const std::string& path, httplib::Response& res) {
  std::lock_guard lock(mutex_);
  auto it = redirects_.find(path);
  if (it == redirects_.end()) return false;
  res.status = it->second.second;
  res.set_header("Location", it->second.first);
  return true;
}

void WebTestServer::stall(const std::string& path) {
  std::lock_guard lock(mutex_);
  stalled_.push_back(path);
}

// Frees the stalled paths together; a test that wants one of them held longer has to stall it
// again.
void WebTestServer::release() {
  {
    std::lock_guard lock(mutex_);
    stalled_.clear();
  }
  changed_.notify_all();
}

void WebTestServer::record(Request request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  changed_.notify_all();
}

std::optional<WebTestServer::Answer> WebTestServer::answerFor(const std::string& path) {
  std::lock_guard lock(mutex_);
  // A used-up queue stays in the map, hence the test for empty. Two queued answers followed by a
  // standing one serve the first two posts in order and the standing one from the third on.
  if (auto it = once_.find(path); it != once_.end() && !it->second.empty()) {
    Answer a = std::move(it->second.front());
    it->second.pop_front();
    return a;
  }
  if (auto it = answers_.find(path); it != answers_.end()) return it->second;
  return std::nullopt;
}

void WebTestServer::waitIfStalled(const std::string& path) {
  std::unique_lock lock(mutex_);
  // Waiting gives up the mutex, so other handlers can record and the test can script or release
  // meanwhile. The predicate is needed because each recorded request wakes this wait too.
  changed_.wait(lock, [&] { return stopping_ || std::find(stalled_.begin(), stalled_.end(), path) == stalled_.end(); });
}

std::vector<WebTestServer::Request> WebTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<WebTestServer::Request> WebTestServer::requestsTo(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<Request> out;
  for (const auto& r : requests_)
    if (r.path == path) out.push_back(r);
  return out;
}

bool WebTestServer::waitFor(std::string_view path, size_t n, double seconds) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping and again at the timeout, so requests that came
  // earlier count and the answer reflects the final state.
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; })) >= n;
  });
}

// Tests the condition before the limit, so work that is already done steps no frame, and work
// finished by the last frame succeeds even if the time has just run out. The short sleep leaves
// the processor to the threads doing the transfer.
bool stepUntilDone(engine::Engine& engine, const std::function<bool()>& done, double realSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace lumivale::testing
