#pragma once

#include <functional>
#include <string>

#include "engine/core/object.hpp"

namespace engine {

// The getter and setter of a generic tween, as four float lanes (a float uses the first lane, a
// colour or rectangle all four). The tween owns it; being an object, it gives the tween the same
// liveness check as a component target.
class TweenAccessor final : public Object {
public:
    using Getter = std::function<void(float* lanes)>;
    using Setter = std::function<void(const float* lanes)>;

    TweenAccessor(Getter getter, Setter setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}

    const std::string& Name() const override;

    // Reads the current value into four lanes.
    void Get(float* lanes) const {
        if (getter_) getter_(lanes);
    }
    // Writes a value from four lanes.
    void Set(const float* lanes) const {
        if (setter_) setter_(lanes);
    }

private:
    Getter getter_;
    Setter setter_;
};

}  // namespace engine
