#include "engine/object.h"

#include <atomic>

namespace lumivale::engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : liveness_(std::make_shared<detail::Liveness>()), id_(g_nextId++) {}

Object::~Object() { liveness_->alive = false; }

}  // namespace lumivale::engine
