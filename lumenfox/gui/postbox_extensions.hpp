#pragma once

#include <concepts>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/bus/message_bus.hpp"
#include "engine/bus/message_receiver.hpp"
#include "engine/core/object.hpp"
#include "lumenfox/gui/events.hpp"
#include "lumenfox/gui/type_name.hpp"

namespace Lumenfox {

// Registration and posting of the library's identifiers on the process-wide message bus. Every
// helper takes the sending object first so that it can be called on any object; the sender is
// not used. In development builds (the desktop counterpart of running inside the editor) each post
// writes an information line "[PB] Posting event: ..."; release builds stay silent.
class PostboxExtensions {
public:
    // Registers a receiver without payload under each identifier, in list order.
    static void Observe(const engine::Object& a_Sender, engine::MessageReceiver<>& a_Receiver,
                        const std::vector<Events>& a_Ids);
    // Unregisters it from each identifier.
    static void StopObserving(const engine::Object& a_Sender, engine::MessageReceiver<>& a_Receiver,
                              const std::vector<Events>& a_Ids);

    // Registers a receiver with one or two payloads under each identifier, in list order; the
    // payload types are named: AddObserver<std::string>(sender, receiver, ids).
    template <class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
    static void AddObserver(const engine::Object& /*a_Sender*/, std::type_identity_t<engine::MessageReceiver<P...>>& a_Receiver,
                            const std::vector<Events>& a_Ids) {
        for (Events id : a_Ids) Bus().AddReceiver(static_cast<int>(id), a_Receiver);
    }
    // Unregisters it from each identifier.
    template <class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
    static void RemoveObserver(const engine::Object& /*a_Sender*/, std::type_identity_t<engine::MessageReceiver<P...>>& a_Receiver,
                               const std::vector<Events>& a_Ids) {
        for (Events id : a_Ids) Bus().RemoveReceiver(static_cast<int>(id), a_Receiver);
    }

    // Posts an identifier without payload.
    static void PostMessage(const engine::Object& a_Sender, Events a_Id);
    // Posts an identifier with one payload; receivers of the payload's type hear it.
    template <class T>
    static void Post(const engine::Object& /*a_Sender*/, Events a_Id, T&& a_Payload) {
        std::string text = LogPosts() ? PayloadText(a_Payload) : std::string();
        Bus().Raise(static_cast<int>(a_Id), std::forward<T>(a_Payload));
        if (LogPosts()) WriteLine("[PB] Posting event: " + ToString(a_Id) + " with payload " + text);
    }
    // Posts an identifier with two payloads.
    template <class T, class U>
    static void Post(const engine::Object& /*a_Sender*/, Events a_Id, T&& a_First, U&& a_Second) {
        std::string text = LogPosts() ? PayloadText(a_First) + ", " + PayloadText(a_Second) : std::string();
        Bus().Raise(static_cast<int>(a_Id), std::forward<T>(a_First), std::forward<U>(a_Second));
        if (LogPosts()) WriteLine("[PB] Posting event: " + ToString(a_Id) + " with payloads " + text);
    }

    // Whether posts are logged; on in development builds, off in release builds.
    static bool LogPosts();
    static void LogPosts(bool value);

    // The text form of a payload in the post lines: texts as they are, numbers and booleans in
    // their usual form, anything printable through its stream output, else its type name.
    template <class T>
    static std::string PayloadText(const T& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_convertible_v<const V&, std::string>) {
            return std::string(value);
        } else if constexpr (requires(std::ostream& out) { out << value; }) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            return SimpleTypeName(typeid(V));
        }
    }

private:
    static engine::MessageBus& Bus() { return engine::MessageBus::Default(); }
    static void WriteLine(const std::string& line);
};

}  // namespace Lumenfox
