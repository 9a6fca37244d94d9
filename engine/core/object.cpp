/*
 * Numbers each object and gives it a life token, which the destructor nulls for the references
 * still holding it.
 */
#include "engine/core/object.hpp"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object()
    : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      token_(std::make_shared<LifeToken>(LifeToken{this})) {}

Object::~Object() { token_->object = nullptr; }

}  // namespace engine
