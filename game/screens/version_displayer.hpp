#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.hpp"

namespace Zephyrcraft {

// A label showing the application's version with the scene's build tag: "0.1.0(desktop)".
class VersionDisplayer : public engine::Component {
public:
    // The build tag (scene data).
    std::string versionText;

    // The label for a version and a tag, without spaces: "2.3" and "beta" read "2.3(beta)".
    static std::string Label(std::string_view a_Version, std::string_view a_Tag);

protected:
    void Start() override;
};

}  // namespace Zephyrcraft
