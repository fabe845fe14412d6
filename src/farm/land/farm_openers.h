#pragma once
// The openers of the farm's popups. Each lives once in the farm interface (a later copy removes
// itself), on an object of its own whose popup opener makes the panel, and opens its panel only
// while the panel's static Instance is empty; an open panel is refilled in place where the opener
// hands it data.

#include <cstdint>

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "farm/land/land_info.h"

namespace lumivale {

template <class Self>
class FarmOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<Self> Instance;

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == this) Instance.reset();
  }
  // Opens the packaged panel as a popup of this object's popup opener; answers it, or nothing.
  engine::GameObject* openPopup(const char* prefab);
};

// The land panel: opened, or refilled, with a tile's record in a mode (1 owner, 2 visitor).
class FarmOprOpener final : public FarmOpener<FarmOprOpener> {
 public:
  void open(int type, const LandInfo& landinfo);
};

// The seed picker, on a category of the farm's items.
class FarmMySeedOpener final : public FarmOpener<FarmMySeedOpener> {
 public:
  void open(int32_t category_id);
};

class FarmShopOpener final : public FarmOpener<FarmShopOpener> {
 public:
  void open();
};

class FarmStoreOpener final : public FarmOpener<FarmStoreOpener> {
 public:
  void open();
};

class FarmFriendOpener final : public FarmOpener<FarmFriendOpener> {
 public:
  void open();
};

class FarmMessageOpener final : public FarmOpener<FarmMessageOpener> {
 public:
  void open();
};

}  // namespace lumivale
