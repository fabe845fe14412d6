#include "web_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "connection_threads.h"
#include "platform/image_codec.h"
#include "sandbox_shops.h"
#include "swatch.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {
std::string text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The bag view names the clothing categories when it lists the bag; the action panels never do.
bool listsTheBag(const std::string& categories) {
  return ("," + categories + ",").find(",100,") != std::string::npos;
}
}  // namespace

SandboxWebServer::SandboxWebServer(Options options, TokenLookup lookup, std::shared_ptr<SandboxBag> bag,
                                   std::shared_ptr<SandboxHouses> houses)
    : options_(std::move(options)),
      lookup_(std::move(lookup)),
      bag_(bag ? std::move(bag) : std::make_shared<SandboxBag>(options_.bag)),
      houses_(houses ? std::move(houses) : std::make_shared<SandboxHouses>(*bag_, users())),
      family_(std::make_unique<SandboxFamily>(*bag_)),
      captcha_(std::make_unique<SandboxCaptcha>(users())),
      fishing_(std::make_unique<SandboxFishing>(users())),
      farm_(std::make_unique<SandboxFarm>(20, SandboxFarm::Clock{}, users())),
      wheel_(std::make_unique<SandboxWheel>(dayUsers())),
      washing_(std::make_unique<SandboxWashing>(users())),
      social_(std::make_unique<SandboxSocial>(users())),
      profile_(std::make_unique<SandboxProfile>()),
      shops_(std::make_unique<SandboxShops>(*bag_, users())),
      selling_(std::make_unique<SandboxSelling>(*shops_, *bag_, SandboxSelling::Clock::now, users())),
      // A design is announced a day ahead at least and on sale a day: its maker is kept three.
      designs_(std::make_unique<SandboxDesigns>(
          *shops_, *bag_, *selling_, SandboxDesigns::Clock::now,
          UserMemory{users().maxUsers, std::max<std::chrono::seconds>(users().memory, std::chrono::hours(72))})),
      turntable_(std::make_unique<SandboxTurntable>(*bag_, users().maxUsers)),
      counters_(std::make_unique<SandboxCounters>(
          *bag_, *shops_, [houses = houses_](int32_t id) { return houses->counterOwner(id); }, users().maxUsers)),
      mannequins_(std::make_unique<SandboxMannequins>(
          *bag_, *shops_, [houses = houses_](int32_t id) { return houses->mannequinList(id); },
          [houses = houses_](int32_t id) { houses->keepOutfit(id); }, users().maxUsers)),
      rewards_(std::make_unique<SandboxRewards>(*bag_, *shops_, users())) {
  washing_->pay = [shops = shops_.get()](int32_t userId, int32_t gold, int32_t money) { shops->reward(userId, gold, money); };
  // One list of own clothes serves the sell panel and the mannequins.
  SandboxSelling& selling = *selling_;
  mannequins_->setOwnClothes({[&selling](int32_t userId, int32_t itemId) { return selling.takeOwn(userId, itemId); },
                              [&selling](int32_t userId, Json item) { return selling.giveOwn(userId, std::move(item)); }});
}

void SandboxWebServer::setScenePush(SandboxMannequins::ScenePush push) { mannequins_->setScenePush(std::move(push)); }

void SandboxWebServer::setPush(SandboxShops::Push push) {
  family_->setPush([push](int32_t userId, std::string cmd, Json body) { push(userId, cmd, body); });
  shops_->setPush(std::move(push));
}

SandboxWebServer::~SandboxWebServer() { stop(); }

Json SandboxWebServer::invoke(const std::string& path, const std::function<std::string(const std::string&)>& field) const {
  if (path == "/invoke/function/get_item_category") return WebCatalog::categories();
  if (path == "/invoke/data/getModelDress") return WebCatalog::modelDress(field("sex"));
  const std::string token = field("Token");
  const auto user = lookup_ ? lookup_(token) : std::nullopt;
  if (!user) return Json{{"error", GameWorld::refusal(token).value_or("登录已过期，请重新登录")}};
  if (path == "/invoke/user/get_self_info") {
    Json info = WebCatalog::selfInfo(*user);
    family_->addOwnFamily(info, *user);
    marriage_->addConsort(info, *user);
    shops_->showWallet(info, *user);
    return info;
  }
  if (auto reply = turntable_->invoke(*user, path, field)) return *reply;
  if (auto reply = counters_->invoke(*user, path, field)) return *reply;
  if (auto reply = mannequins_->invoke(*user, path, field)) return *reply;
  if (auto reply = rewards_->invoke(*user, path, field)) return *reply;
  if (auto reply = family_->invoke(*user, path, field)) return *reply;
  if (auto reply = fishing_->invoke(*user, path, field)) return *reply;
  // The farm answers its own requests and the item lists and purchases of its categories.
  if (auto reply = farm_->invoke(*user, path, field)) return *reply;
  if (auto reply = wheel_->invoke(*user, path, field)) return *reply;
  if (auto reply = washing_->invoke(*user, path, field)) return *reply;
  if (auto reply = ranking_->invoke(*user, path, field)) return *reply;
  if (auto reply = social_->invoke(*user, path, field)) return *reply;
  if (auto reply = marriage_->invoke(*user, path, field)) return *reply;
  if (auto reply = designs_->invoke(*user, path, field)) return *reply;
  if (auto reply = selling_->invoke(*user, path, field)) return *reply;
  if (auto reply = profile_->invoke(*user, path, field)) return *reply;
  if (auto reply = shops_->invoke(*user, path, field)) return *reply;
  if (auto reply = houses_->invoke(*user, path, field)) return *reply;
  // The panels answer item lists asked by category; the bag answers the rest.
  // The bag lists and spends its own items; the panels answer for their goods.
  if (path == "/invoke/item/use" || (path == "/invoke/item/find_items" && listsTheBag(field("category_ids"))))
    if (auto reply = bag_->invoke(*user, path, field)) return *reply;
  if (auto answer = WebCatalog::scenePanels(path, *user, field)) return *answer;
  if (auto reply = bag_->invoke(*user, path, field)) return *reply;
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
  server_->new_task_queue = [max = options_.maxConnections] { return new ConnectionThreads(max, std::chrono::seconds(10)); };
  server_->set_mount_point("/", options_.staticFolder);
  // The avatar picture: a multipart upload kept per user and served back under its own path.
  server_->Post("/invoke/upload/mobile_character", [this](const httplib::Request& req, httplib::Response& res) {
    const auto part = [&](const std::string& name) {
      return req.has_file(name) ? req.get_file_value(name).content : req.get_param_value(name.c_str());
    };
    const auto user = lookup_ ? lookup_(part("Token")) : std::nullopt;
    Json reply;
    if (!user) reply = Json{{"error", "登录已过期，请重新登录"}};
    else if (!req.has_file("file1") || req.get_file_value("file1").content.empty()) reply = Json{{"error", "没有图片"}};
    else reply = bag_->upload(*user, req.get_file_value("file1").content);
    res.set_content(text(reply), "application/json");
  });
  family_->serve(*server_, lookup_, [this](int32_t userId) { return bag_->picture(userId); });
  captcha_->serve(*server_, lookup_);
  social_->serve(*server_, [this](int32_t userId) { return bag_->picture(userId); });
  // A house's layout and expiry list, made for it when first asked.
  server_->Get(R"(/resources/house/(\d+)/(\d+)\.(set|json))", [this](const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> body;
    try {
      body = houses_->file(std::stoi(req.matches[1].str()), std::stoi(req.matches[2].str()), req.matches[3].str());
    } catch (const std::exception&) {
    }
    if (body) res.set_content(*body, "text/plain");
    else res.status = 404;
  });
  // The mannequin's outfit as a suit: the form's fields and its picture.
  server_->Post("/invoke/upload/export_cloth_suit", [this](const httplib::Request& req, httplib::Response& res) {
    const auto part = [&](const std::string& name) {
      return req.has_file(name) ? req.get_file_value(name).content : req.get_param_value(name.c_str());
    };
    const auto user = lookup_ ? lookup_(part("Token")) : std::nullopt;
    const Json reply = user ? mannequins_->exportSuit(*user, part, part("file1")) : Json{{"error", "登录已过期，请重新登录"}};
    res.set_content(text(reply), "application/json");
  });
  server_->Post("/invoke/upload/house_diy", [this](const httplib::Request& req, httplib::Response& res) {
    const auto part = [&](const std::string& name) {
      return req.has_file(name) ? req.get_file_value(name).content : req.get_param_value(name.c_str());
    };
    const auto user = lookup_ ? lookup_(part("Token")) : std::nullopt;
    // One path for two uploads: a family's founding descriptor with its emblem, else a room's layout.
    std::optional<Json> reply;
    if (!user) reply = Json{{"error", "登录已过期，请重新登录"}};
    else if (part("types") != "set,png") reply = Json{{"error", "未知上传"}};
    else reply = family_->uploadFounded(*user, part("file1"), part("file2"));
    if (!reply) reply = houses_->upload(*user, part, part("file1"), part("file2"));
    res.set_content(text(*reply), "application/json");
  });
  profile_->serve(*server_);
  server_->Get(R"(/user_character/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
    int32_t id = 0;
    try {
      id = std::stoi(req.matches[1].str());
    } catch (const std::exception&) {
      res.status = 404;
      return;
    }
    // A JPEG begins FF D8 FF; the upload was checked to be one or a PNG.
    if (auto picture = bag_->picture(id)) res.set_content(*picture, picture->starts_with("\xFF\xD8\xFF") ? "image/jpeg" : "image/png");
    else res.status = 404;
  });
  // A system item's picture without a file of its own: the sandbox lists more kinds of items than
  // it ships pictures for, and a bag cell without a picture is an empty-looking square.
  server_->Get(R"(/res/product/item/0/([A-Za-z0-9_]+)\.htm)", [](const httplib::Request& req, httplib::Response& res) {
    if (auto png = SwatchPng(req.matches[1].str())) res.set_content(*png, "image/png");
    else res.status = 500;
  });
  shops_->serve(*server_);
  SandboxDesigns::serve(*server_);
  server_->Post(R"(/invoke/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(text(invoke(req.path, [&](const std::string& name) { return req.get_param_value(name.c_str()); })),
                    "application/json");
  });
  // The library listens with a queue of five: a burst of connections would see SYNs dropped and
  // wait a second or more to be let in. Listening again on the same socket lengthens the queue.
  int listening = -1;
  server_->set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  const int port = options_.port ? (server_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1)
                                  : server_->bind_to_any_port(options_.host.c_str());
  if (port <= 0) {
    server_.reset();
    return "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
  }
  if (listening >= 0) ::listen(listening, SOMAXCONN);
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
