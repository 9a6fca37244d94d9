#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Raised by ServiceLocator::Get when no service of the type asked for is provided.
class ServiceMissingError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A typed slot table: one service per interface type, shared with whoever provided it. The engine
// knows no service by name; each layer above keeps its interfaces and reaches them through here.
class ServiceLocator {
public:
    // Installs the service callers of T reach; nullptr empties the slot.
    template <class T> void Provide(std::shared_ptr<T> service) {
        if (service) slots_[std::type_index(typeid(T))] = std::move(service);
        else slots_.erase(std::type_index(typeid(T)));
    }
    // The service provided for T, or null.
    template <class T> T* Find() const {
        auto it = slots_.find(std::type_index(typeid(T)));
        return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // The service provided for T, shared; null when none is.
    template <class T> std::shared_ptr<T> Shared() const {
        auto it = slots_.find(std::type_index(typeid(T)));
        return it == slots_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // The service provided for T; raises ServiceMissingError naming the type when none is.
    template <class T> T& Get() const {
        if (T* service = Find<T>()) return *service;
        throw ServiceMissingError("No service is provided for " + TypeName(typeid(T)));
    }
    bool Empty() const { return slots_.empty(); }

    // A type's name as written in the source ("Zephyrcraft::AdNetwork").
    static std::string TypeName(const std::type_info& type);

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace engine
