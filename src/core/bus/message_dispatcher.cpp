#include "core/bus/message_dispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale {

void MessageDispatcher::Init() {
  m_kMessageTable.clear();
  lastList_ = nullptr;
  lastType_.clear();
  {
    std::lock_guard lock(_queueLock);
    std::lock_guard inbox(_inboxLock);
    _receiveMessageQueue.clear();
    _inbox.clear();
  }
  StartCoroutine(BeginHandleReceiveMessageQueue());
}

void MessageDispatcher::RegisterMessageHandler(const std::string& iMessageType, MessageHandler kHandler) {
  if (iMessageType.empty()) return;
  auto& list = m_kMessageTable[iMessageType].handlers;
  for (const auto& h : list)
    if (*h == kHandler) return;
  list.push_back(std::make_unique<MessageHandler>(std::move(kHandler)));
}

void MessageDispatcher::UnRegisterMessageHandler(const std::string& iMessageType, const MessageHandler& kHandler) {
  auto it = m_kMessageTable.find(iMessageType);
  if (it == m_kMessageTable.end()) return;
  auto& list = it->second;
  auto found = std::find_if(list.handlers.begin(), list.handlers.end(), [&](const auto& h) { return *h == kHandler; });
  if (found == list.handlers.end()) return;
  const long long removed = found - list.handlers.begin();
  if (!list.cursors.empty()) list.removed.push_back(std::move(*found));
  list.handlers.erase(found);
  // A running dispatch at or past the removed slot steps back one, so the handler that moved into
  // the slot is not skipped.
  for (long long* cursor : list.cursors)
    if (removed <= *cursor) --*cursor;
}

void MessageDispatcher::DispatchMessageAsync(std::string iMessageType, std::any kParam) {
  // The drain's own thread always gets the lock back, so its posts join the running drain.
  std::unique_lock lock(_queueLock, std::try_to_lock);
  if (lock.owns_lock()) {
    _receiveMessageQueue.events.push_back(MessageArgs{std::move(iMessageType), std::move(kParam), false});
    return;
  }
  std::lock_guard inbox(_inboxLock);
  _inbox.push_back(MessageArgs{std::move(iMessageType), std::move(kParam), false});
}

void MessageDispatcher::DispatchReceived(std::vector<std::any>& commands) {
  if (commands.empty()) return;
  std::unique_lock lock(_queueLock, std::try_to_lock);
  std::unique_lock<std::mutex> inbox;
  if (!lock.owns_lock()) inbox = std::unique_lock(_inboxLock);
  auto& to = lock.owns_lock() ? _receiveMessageQueue.events : _inbox;
  for (std::any& command : commands) to.push_back(MessageArgs{std::string(), std::move(command), true});
  commands.clear();
}

void MessageDispatcher::DispatchMessage(const std::string& iMessageType, const std::any& kParam) {
  if (iMessageType.empty()) return;
  if (!lastList_ || !sameShortText(iMessageType, lastType_)) {
    auto it = m_kMessageTable.find(iMessageType);
    if (it == m_kMessageTable.end()) {
      if (registerMissingHandlers) registerMissingHandlers();
      it = m_kMessageTable.find(iMessageType);
      if (it == m_kMessageTable.end()) return;
    }
    lastType_ = iMessageType;
    lastList_ = &it->second;
  }
  HandlerList& list = *lastList_;
  // The lines are built only when the log keeps them.
  const bool logs = engine::Debug::Keeps(engine::LogChannel::Warning);
  if (logs) engine::Debug::LogWarning("kHandlerList size==" + std::to_string(list.handlers.size()));
  long long index = 0;
  list.cursors.push_back(&index);
  for (; index < static_cast<long long>(list.handlers.size()); ++index) {
    // Called in place: a handler that unregisters itself is kept alive until the dispatch ends.
    const MessageHandler& handler = *list.handlers[static_cast<size_t>(index)];
    if (logs) engine::Debug::LogWarning("kHandler==" + std::to_string(index) + ":" + handler.description());
    // A failing handler is logged; the handlers behind it and the events behind this one go on.
    try {
      handler(iMessageType, kParam);
    } catch (const std::exception& e) {
      engine::Debug::LogError("handler " + handler.description() + " failed on \"" + iMessageType + "\": " + e.what());
    } catch (...) {
      engine::Debug::LogError("handler " + handler.description() + " failed on \"" + iMessageType + "\"");
    }
  }
  list.cursors.pop_back();
  if (list.cursors.empty()) list.removed.clear();
}

void MessageDispatcher::drainQueue() {
  std::lock_guard lock(_queueLock);
  {
    std::lock_guard inbox(_inboxLock);
    for (auto& args : _inbox) _receiveMessageQueue.events.push_back(std::move(args));
    _inbox.clear();
  }
  // Handlers post into the queue as it is drained: each event is taken out before it is delivered.
  while (!_receiveMessageQueue.empty()) {
    MessageArgs args = std::move(_receiveMessageQueue.events[_receiveMessageQueue.head++]);
    deliver(args);
  }
  _receiveMessageQueue.clear();
}

void MessageDispatcher::deliver(MessageArgs& args) {
  const std::string& type = args.typeIsCode ? std::any_cast<Message&>(args.kParam)._command : args.iMessageType;
  if (engine::Debug::Keeps(engine::LogChannel::Warning)) engine::Debug::LogWarning("args==" + type);
  DispatchMessage(type, args.kParam);
}

engine::Task MessageDispatcher::BeginHandleReceiveMessageQueue() {
  co_await engine::nextFrame();
  for (;;) {
    drainQueue();
    co_await engine::nextFrame();
  }
}

size_t MessageDispatcher::handlerCount(const std::string& iMessageType) const {
  auto it = m_kMessageTable.find(iMessageType);
  return it == m_kMessageTable.end() ? 0 : it->second.handlers.size();
}

size_t MessageDispatcher::queuedCount() const {
  std::lock_guard lock(_queueLock);
  std::lock_guard inbox(_inboxLock);
  return _receiveMessageQueue.size() + _inbox.size();
}

}  // namespace lumivale
