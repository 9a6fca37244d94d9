/*
 * Routes a failed contract check to the one installed handler, or to a default that logs the
 * failure and aborts. Scoped handlers form a chain: each remembers the one it replaced and puts it
 * back.
 */
#include "engine/core/assert.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/core/debug.hpp"

namespace engine {

namespace {

std::atomic<AssertHandler*> installed{nullptr};

// Says what failed where the user sees it, then ends the process: going on would be undefined.
[[noreturn]] void DefaultFailed(const AssertFailure& failure) {
    const std::string text = Describe(failure);
    Debug::LogError(text);
    if (!Debug::StderrEnabled()) std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

}  // namespace

std::string Describe(const AssertFailure& failure) {
    std::string text = "Assertion failed: ";
    text += failure.condition;
    if (!failure.message.empty()) {
        text += " (";
        text += failure.message;
        text += ")";
    }
    text += " at ";
    text += failure.file;
    text += ":";
    text += std::to_string(failure.line);
    return text;
}

AssertHandler* SetAssertHandler(AssertHandler* handler) { return installed.exchange(handler); }

// The function is stored before the handler is installed, so a check failing on another thread
// finds it ready to call.
ScopedAssertHandler::ScopedAssertHandler(std::function<void(const AssertFailure&)> handler)
    : handler_(std::move(handler)), previous_(SetAssertHandler(this)) {}

// Nested scopes must end in reverse order, or a handler already destroyed could be put back.
ScopedAssertHandler::~ScopedAssertHandler() { SetAssertHandler(previous_); }

namespace assert_detail {

void Failed(const char* file, int line, const char* condition, std::string_view message) {
    // Borrows the message text, so a handler that keeps it must copy it.
    const AssertFailure failure{file, line, condition, message};
    if (AssertHandler* handler = installed.load()) {
        handler->Failed(failure);
        return;
    }
    DefaultFailed(failure);
}

}  // namespace assert_detail

}  // namespace engine
