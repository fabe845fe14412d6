#pragma once
// Where the host's keyboard answers go: a table from a panel name and a field key to one text
// input of that panel's open instance (Instance), or to an action for the one pair that has no
// field (the draw-and-guess answer, sent to the server at once). Each panel adds its own rows
// when it registers at start-up, one line a field:
//
//   KeyboardRouter::Register("SplitInv", "numField", &SplitInv::numField);

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/object.h"
#include "ui/input_field.h"

namespace lumivale {

class KeyboardRouter {
 public:
  // The input the pair names, or nothing while the panel is not open.
  using Resolve = std::function<ui::InputField*()>;
  // What a pair without a field does with the typed text.
  using Action = std::function<void(const std::string& text)>;

  static void Register(std::string panel, std::string key, Resolve resolve);
  static void RegisterAction(std::string panel, std::string key, Action action);
  // A panel class with the static checked handle `Instance` and the input as a checked handle.
  template <class T>
  static void Register(std::string panel, std::string key, engine::Ref<ui::InputField> T::*field) {
    Register(std::move(panel), std::move(key), [field]() -> ui::InputField* {
      T* open = T::Instance.get();
      return open ? (open->*field).get() : nullptr;
    });
  }

  // The input that a keyboard answer fills, or nothing (an unknown pair, a closed panel, a pair
  // with an action, which has then run with `text`).
  static ui::InputField* Route(const std::string& panel, const std::string& key, const std::string& text);

  // The rows of the core: the draw-and-guess answer.
  static void registerCoreEntries();
  static void reset();

 private:
  struct Row {
    Resolve resolve;
    Action action;
  };
  static std::map<std::pair<std::string, std::string>, Row>& table();
};

}  // namespace lumivale
