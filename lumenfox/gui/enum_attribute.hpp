#pragma once

#include <map>
#include <string>
#include <utility>

namespace Lumenfox::Extended {

// Describes an enumeration for display: its name and its member texts by value.
class EnumAttribute {
public:
    // The enumeration's display name.
    const std::string& Name() const { return name_; }
    void Name(std::string value) { name_ = std::move(value); }
    // Member texts by integer value.
    const std::map<int, std::string>& EnumItems() const { return enumItems_; }
    std::map<int, std::string>& EnumItems() { return enumItems_; }
    void EnumItems(std::map<int, std::string> value) { enumItems_ = std::move(value); }

private:
    std::string name_;
    std::map<int, std::string> enumItems_;
};

}  // namespace Lumenfox::Extended
