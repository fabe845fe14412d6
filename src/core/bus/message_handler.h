#pragma once
// A bus handler bound to a method of an object. Two handlers bound to the same method of the same
// object are equal, so registering twice adds nothing. A handler bound to a scene component holds
// it through a checked handle and does nothing once the component is gone.

#include <any>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/object.h"

namespace lumivale {

namespace detail {
template <auto Method>
inline constexpr char kMethodTag = 0;
}

class MessageHandler {
 public:
  using Fn = std::function<void(const std::string&, const std::any&)>;

  template <auto Method, class C>
  static MessageHandler Bind(C* object, std::string description) {
    MessageHandler h;
    h.object_ = object;
    h.methodKey_ = &detail::kMethodTag<Method>;
    h.description_ = std::move(description);
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      engine::Ref<C> ref(object);
      h.fn_ = [ref](const std::string& type, const std::any& param) {
        if (C* live = ref.get()) (live->*Method)(type, param);
      };
    } else {
      h.fn_ = [object](const std::string& type, const std::any& param) { (object->*Method)(type, param); };
    }
    return h;
  }

  // A handler that is not a method (tests, tools): equal to another with the same owner and key.
  static MessageHandler Of(const void* owner, const void* key, std::string description, Fn fn) {
    MessageHandler h;
    h.object_ = owner;
    h.methodKey_ = key;
    h.description_ = std::move(description);
    h.fn_ = std::move(fn);
    return h;
  }

  void operator()(const std::string& type, const std::any& param) const {
    if (fn_) fn_(type, param);
  }
  bool operator==(const MessageHandler& other) const {
    return object_ == other.object_ && methodKey_ == other.methodKey_;
  }
  const std::string& description() const { return description_; }

 private:
  const void* object_ = nullptr;
  const void* methodKey_ = nullptr;
  std::string description_;
  Fn fn_;
};

// Binds `Class::Method` of `object`, described as "Class::Method" in the bus's log lines.
#define LUMIVALE_HANDLER(object, Class, Method) \
  ::lumivale::MessageHandler::Bind<&Class::Method>(object, #Class "::" #Method)

}  // namespace lumivale
