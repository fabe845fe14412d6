/*
 * Answers the washing requests from one vector of orders that holds the open board as well as the
 * workers' accepted and ended orders. Each request takes the lock, fails overdue orders and
 * forgets idle workers before it looks at the path. An order goes from 0 to 4 when accepted,
 * through 1 and 2 to 100, then to 102 when paid, or to 101 when its time runs out. Each ended
 * order is followed by a new one at the back, so the number not ended stays constant.
 */
#include "sandbox_washing.h"

#include <algorithm>

#include "form_fields.h"

namespace lumivale::sandbox {

namespace {

// Rounded up: a client that waits the seconds told finds the step ready.
int32_t secondsLeft(Clock::time_point until, Clock::time_point now) {
  if (until <= now) return 0;
  return static_cast<int32_t>(std::chrono::ceil<std::chrono::seconds>(until - now).count());
}

}  // namespace

SandboxWashing::SandboxWashing(UserMemory users) : workers_(users) {
  // Runs inside forgetIdle() or at(), with invoke() holding the lock. An order not ended, even one
  // finished but uncollected, returns to the board under its old id with worker 0, so the erase
  // below takes just the ended ones.
  workers_.onForget = [this](int32_t worker, Worker&) {
    for (Order& o : orders_)
      if (o.worker == worker && !ended(o)) o = Order{o.task_id, o.owner, o.nickname, o.gold, o.money};
    std::erase_if(orders_, [worker](const Order& o) { return o.worker == worker; });
  };
  // Other players' laundry: two pages and a bit.
  static constexpr const char* kOwners[] = {"阿花", "小明", "老王", "甜甜", "大壮", "小雪", "阿杰", "可可",
                                            "豆豆", "阿峰", "小美", "团团", "阿宝", "星星"};
  int32_t id = 9;
  for (const char* name : kOwners) {
    Order o;
    o.task_id = id;
    o.owner = 3000000 + id;
    o.nickname = name;
    o.gold = 1 + id % 5;
    o.money = 100 * (id % 4);
    orders_.push_back(o);
    ++id;
  }
}

Clock::duration SandboxWashing::wait() {
  // The distribution needs lo <= hi, so a maxWait set below minWait counts as minWait.
  const auto lo = minWait.count(), hi = std::max(minWait.count(), maxWait.count());
  return std::chrono::seconds(std::uniform_int_distribution<long long>(lo, hi)(random_));
}

size_t SandboxWashing::orderCount() {
  std::lock_guard lock(mutex_);
  return orders_.size();
}

void SandboxWashing::replace(const Order& o) {
  Order next;
  // Each ended order is replaced before trim() can drop it, so the vector is never empty here, its
  // back has the highest id and no id is given twice.
  next.task_id = orders_.back().task_id + 1;
  next.owner = 3000000 + next.task_id;
  next.nickname = o.nickname;
  next.gold = o.gold;
  next.money = o.money;
  orders_.push_back(next);
}

void SandboxWashing::trim(int32_t worker) {
  // Marks with worker -1 first, since erasing would upset the reverse walk; of thirteen ended
  // orders the one nearest the front goes.
  size_t kept = 0;
  // The newest are at the back.
  for (auto it = orders_.rbegin(); it != orders_.rend(); ++it)
    if (it->worker == worker && ended(*it) && ++kept > kEndedKept) it->worker = -1;
  std::erase_if(orders_, [](const Order& o) { return o.worker == -1; });
}

void SandboxWashing::expire(Clock::time_point now) {
  std::vector<int32_t> failed;
  // Goes by index because replace() appends during the loop; the newcomers have status 0 and are
  // skipped. trim() erases, so it waits until the loop is over.
  for (size_t i = 0; i < orders_.size(); ++i) {
    Order& o = orders_[i];
    if (o.worker == 0 || !atHand(o) || o.deadline > now) continue;
    o.status = 101;
    if (Worker* w = workers_.find(o.worker)) w->reputation = std::max(0, w->reputation - 1);
    failed.push_back(o.worker);
    // The append may move the vector, so `o` must not be used after this line.
    replace(orders_[i]);
  }
  for (int32_t worker : failed) trim(worker);
}

Json SandboxWashing::entry(const Order& o, Clock::time_point now) const {
  Json e{{"task_id", o.task_id}, {"user_id", o.owner}, {"nickname", o.nickname},
         {"gold", o.gold},       {"money", o.money},   {"status", o.status}};
  if (o.worker != 0) {
    e["alllefttime"] = o.status >= 1 && o.status <= 4 ? secondsLeft(o.deadline, now) : 0;
    e["point"] = o.status == 100 || o.status == 102 ? 1 : 0;
  }
  return e;
}

Json SandboxWashing::work(const Order& o, Clock::time_point now) const {
  return Json{{"task_id", o.task_id},
              {"nickname", o.nickname},
              {"alllefttime", secondsLeft(o.deadline, now)},
              {"lefttimeecond", o.nextstep > 0 ? secondsLeft(o.readyAt, now) : 0},
              {"nextstep", o.nextstep}};
}

std::optional<Json> SandboxWashing::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (!path.starts_with("/invoke/task/")) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  expire(now);
  workers_.forgetIdle();
  // at() may forget another worker and so change orders_; it has to run before any iterator is
  // taken below.
  const int32_t reputation = workers_.at(userId).reputation;
  const auto find = [&](int32_t id) {
    return std::find_if(orders_.begin(), orders_.end(), [id](const Order& o) { return o.task_id == id; });
  };
  if (path == "/invoke/task/washtask_list") {
    const int32_t pages = static_cast<int32_t>((orders_.size() + kPageSize - 1) / kPageSize);
    // 14 orders make (14 + 5) / 6 = 3 pages, and a request for page 9 gets page 3.
    const int32_t page = std::clamp(FormNumber(field("page")), 1, std::max(1, pages));
    Json list = Json::array();
    for (size_t i = static_cast<size_t>(page - 1) * kPageSize; i < orders_.size() && list.size() < kPageSize; ++i)
      list.push_back(entry(orders_[i], now));
    return Json{{"total_page", pages}, {"repution", reputation}, {"list", list}};
  }
  if (path == "/invoke/task/accept_washtask") {
    auto it = find(FormNumber(field("taskid")));
    if (it == orders_.end()) return Json{{"error", "订单不存在"}};
    if (it->status != 0) return Json{{"error", "该订单已被接走"}};
    const bool busy = std::any_of(orders_.begin(), orders_.end(),
                                  [&](const Order& o) { return o.worker == userId && atHand(o); });
    if (busy) return Json{{"error", "请先完成手上的订单"}};
    it->status = 4;
    it->worker = userId;
    it->nextstep = 1;
    it->deadline = now + orderTime;
    it->readyAt = now + wait();
    return Json{{"info", "接单成功，请在" + std::to_string(orderTime.count() / 60) + "分钟内洗好" + it->nickname + "的衣服"}};
  }
  if (path == "/invoke/task/washtask_myorderlist") {
    Json list = Json::array();
    for (const Order& o : orders_)
      if (o.worker == userId) list.push_back(entry(o, now));
    return Json{{"repution", reputation}, {"num", static_cast<int32_t>(list.size())}, {"list", list}};
  }
  if (path == "/invoke/task/getWashtask") {
    for (const Order& o : orders_)
      if (o.worker == userId && atHand(o)) return work(o, now);
    return Json::object();
  }
  if (path == "/invoke/task/opr_washtask") {
    auto it = find(FormNumber(field("taskid")));
    if (it == orders_.end() || it->worker != userId) return Json{{"error", "订单不存在"}};
    if (!atHand(*it)) return Json{{"error", "订单已结束"}};
    const int32_t opr = FormNumber(field("opr"));
    // nextstep is 1 to 3 while an order is at hand, so a match also keeps opr within kDone.
    if (opr != it->nextstep) return Json{{"error", "操作错误，请按洗涤、漂洗、脱水的顺序进行"}};
    if (now < it->readyAt) return Json{{"error", "衣服还没准备好，请稍等"}};
    static constexpr const char* kDone[] = {"", "洗涤完成", "漂洗完成", "脱水完成，订单已完成，请到我的订单领取报酬"};
    it->status = opr;
    if (opr >= 3) {
      // Status 100 is no longer at hand: the deadline stops counting, and the worker may accept
      // another order before collecting.
      it->status = 100;
      it->nextstep = -1;
    } else {
      it->nextstep = opr + 1;
      it->readyAt = now + wait();
    }
    Json reply = work(*it, now);
    reply["info"] = kDone[opr];
    return reply;
  }
  if (path == "/invoke/task/getReward") {
    auto it = find(FormNumber(field("task_id")));
    if (it == orders_.end() || it->worker != userId) return Json{{"error", "订单不存在"}};
    if (it->status == 102) return Json{{"error", "报酬已经领过了"}};
    if (it->status != 100) return Json{{"error", "订单还没完成"}};
    it->status = 102;
    // Copied out because replace() and trim() can move or erase orders, after which `it` is
    // invalid.
    const int32_t gold = it->gold, money = it->money;
    Json reply{{"content", "领取成功，获得" + std::to_string(gold) + "金" + std::to_string(money) + "铜"}};
    replace(*it);
    trim(userId);
    // Called with mutex_ still held, so pay must not call back into this object.
    if (pay) pay(userId, gold, money);
    return reply;
  }
  return std::nullopt;
}

}  // namespace lumivale::sandbox
