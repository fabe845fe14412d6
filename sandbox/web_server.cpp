#include "web_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {
std::string text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

SandboxWebServer::SandboxWebServer(Options options, TokenLookup lookup)
    : options_(std::move(options)), lookup_(std::move(lookup)) {}

SandboxWebServer::~SandboxWebServer() { stop(); }

Json SandboxWebServer::invoke(const std::string& path, const std::function<std::string(const std::string&)>& field) const {
  if (path == "/invoke/function/get_item_category") return WebCatalog::categories();
  const std::string token = field("Token");
  const auto user = lookup_ ? lookup_(token) : std::nullopt;
  if (!user) return Json{{"error", GameWorld::refusal(token).value_or("登录已过期，请重新登录")}};
  if (path == "/invoke/user/get_self_info") return WebCatalog::selfInfo(*user);
  if (auto answer = WebCatalog::scenePanels(path, *user, field)) return *answer;
  if (path == "/invoke/item/find_items") {
    const std::string status = field("status");
    try {
      return Json{{"item_list", WebCatalog::items(*user, std::stoi(status))}};
    } catch (const std::exception&) {
      return Json{{"error", "参数错误"}};
    }
  }
  return Json{{"error", "未知请求"}};
}

std::optional<std::string> SandboxWebServer::start() {
  if (server_) return std::nullopt;
  server_ = std::make_unique<httplib::Server>();
  // One request per connection: stop() would otherwise wait for a client's idle keep-alive
  // connection to time out.
  server_->set_keep_alive_max_count(1);
  server_->set_payload_max_length(options_.maxPayloadBytes);
  server_->set_read_timeout(options_.ioTimeLimit);
  server_->set_write_timeout(options_.ioTimeLimit);
  const auto workers = static_cast<size_t>(std::max(options_.workers, 1));
  server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  server_->set_mount_point("/", options_.staticFolder);
  server_->Post(R"(/invoke/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(text(invoke(req.path, [&](const std::string& name) { return req.get_param_value(name.c_str()); })),
                    "application/json");
  });
  const int port = options_.port ? (server_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1)
                                  : server_->bind_to_any_port(options_.host.c_str());
  if (port <= 0) {
    server_.reset();
    return "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
  }
  port_ = static_cast<uint16_t>(port);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the thread runs would be lost and leave it listening for ever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return std::nullopt;
}

void SandboxWebServer::stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace lumivale::sandbox
