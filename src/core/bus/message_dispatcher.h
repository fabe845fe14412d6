#pragma once
// core/bus: the local event bus that every subsystem posts to and listens on. It may include
// core/services and core/log; subsystems include it, never the other way.
//
// The program-wide bus. Handlers register per type string; any thread may post into the locked
// queue; a task on the main thread drains the queue every frame and calls the handlers of each
// event's type in registration order.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bus/message.h"
#include "core/bus/message_handler.h"
#include "core/services/singleton.h"
#include "engine/task.h"

namespace lumivale {

class MessageDispatcher : public Singleton<MessageDispatcher> {
 public:
  // Asked when an event's type has no handler list: the server command table registers all its
  // handlers again (those present are not added twice). The composition root fills it.
  static inline std::function<void()> registerMissingHandlers;

  void Init() override;

  // Ignores an empty type and a handler already in the type's list.
  void RegisterMessageHandler(const std::string& iMessageType, MessageHandler kHandler);
  // Removes the first equal handler; a dispatch in progress still reaches the handlers behind it.
  void UnRegisterMessageHandler(const std::string& iMessageType, const MessageHandler& kHandler);
  // Any thread. Queues the event; the pump delivers it.
  void DispatchMessageAsync(std::string iMessageType, std::any kParam = {});
  // Any thread. Queues received commands (each a Message in its parameter) in their order, each as
  // an event of its code, under one taking of the lock; `commands` is left empty.
  void DispatchReceived(std::vector<std::any>& commands);
  // Delivers one event now; only the pump calls it.
  void DispatchMessage(const std::string& iMessageType, const std::any& kParam);
  // The pump: waits a frame, then drains the whole queue every frame. More than one may run (a
  // later root starts its own); each event is still delivered once, by whichever drains it.
  engine::Task BeginHandleReceiveMessageQueue();

  size_t handlerCount(const std::string& iMessageType) const;
  size_t queuedCount() const;

 private:
  struct HandlerList {
    // Each handler stays where it is while the list grows, so a dispatch calls it in place.
    std::vector<std::unique_ptr<MessageHandler>> handlers;
    // Index of the handler being called by each dispatch of this type now running (dispatches
    // nest when a handler delivers synchronously); removals keep them pointing at the right place.
    std::vector<long long*> cursors;
    // Handlers removed while a dispatch of this type runs (possibly the very handler running):
    // kept alive until the outermost dispatch ends.
    std::vector<std::unique_ptr<MessageHandler>> removed;
  };
  void drainQueue();
  void deliver(MessageArgs& args);

  // Events in posting order from `head` on; emptied (its room kept) when all are taken.
  struct Queue {
    std::vector<MessageArgs> events;
    size_t head = 0;
    bool empty() const { return head == events.size(); }
    size_t size() const { return events.size() - head; }
    void clear() {
      events.clear();
      head = 0;
    }
  };

  // Node-based: a list stays where it is while handlers of other types are added.
  std::unordered_map<std::string, HandlerList> m_kMessageTable;
  // The list of the type dispatched last: a run of one type (a crowd's walk reports) skips the
  // hashing. Lists are only dropped all at once (Init).
  std::string lastType_;
  HandlerList* lastList_ = nullptr;
  Queue _receiveMessageQueue;
  // Held for a whole drain, handlers included; a handler that posts takes it again.
  mutable std::recursive_mutex _queueLock;
  // Posts from other threads that found a drain running. They wait here instead of on the drain:
  // a handler that waits for such a thread (closing a socket waits for its connect completion,
  // which posts "sc") would otherwise never get it back. The next drain takes them first, so they
  // are delivered in the next frame, as a post blocked on the lock would have been.
  mutable std::mutex _inboxLock;
  std::vector<MessageArgs> _inbox;
};

}  // namespace lumivale
