#pragma once
// Base of the service objects: one component of each service class on the persistent root object,
// reached from anywhere through `GetInstance`. A service is one per process, so copies of the
// root's tree leave the services out.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

namespace detail {
// Asks the root to run its creation step again (defined with GameRoot, which includes this file).
void requestRootReInit();
}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour, public engine::NotCopied {
 public:
  // The service, or nothing while it does not exist yet; in that case the root is asked to create
  // the missing services on its next frame. The client asks for no service but the dispatcher before
  // the second frame, so nothing relies on getting one created on the spot.
  static T* GetInstance() {
    T* instance = _instance.get();
    if (!instance) detail::requestRootReInit();
    return instance;
  }
  // The first instance wins and is never replaced.
  static void SetInstance(T* t) {
    if (!_instance.get()) _instance = t;
  }

  virtual void Init() {}
  virtual void Release() {}

 protected:
  static inline engine::Ref<T> _instance;
};

}  // namespace lumivale
