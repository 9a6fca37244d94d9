#pragma once

// Contract checks. ZC_ASSERT(condition, message) stands where a caller can break a contract and what
// follows would otherwise be undefined behaviour or a silent wrong result: a Ref to a dead object
// dereferenced, an index past the end of a buffer, an object handed to a world that does not own it.
//
// On where ZC_ASSERTS is 1: every Debug build (the test trees of `make test`, build/test and
// build/test-ci, under the sanitizers) and any build configured with -DZC_ASSERTS=ON (the fuzz
// build is). Off in the release build by default: the checks sit on the hottest paths (every Ref
// dereference), and the game that ships is the one the tests ran with them on. Off, the condition
// is compiled but not evaluated.
//
// A failed check calls the installed handler with where and what failed. The default handler
// writes an error line to the log (and to stderr when the log keeps off it) and aborts. A handler
// may throw to leave the failing call (the tests' handlers do); one that returns lets the call go
// on as it would have without the check.

#include <functional>
#include <string>
#include <string_view>

#if defined(ZC_ASSERTS) && ZC_ASSERTS
#define ZC_ASSERT(condition, message) \
    (static_cast<bool>(condition) ? static_cast<void>(0) \
                                  : ::engine::assert_detail::Failed(__FILE__, __LINE__, #condition, message))
#else
#define ZC_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

namespace engine {

// Whether this build checks its contracts.
inline constexpr bool kAssertsOn =
#if defined(ZC_ASSERTS) && ZC_ASSERTS
    true;
#else
    false;
#endif

// One failed check: the source file and line, the condition as written, the contract in words.
struct AssertFailure {
    const char* file = "";
    int line = 0;
    const char* condition = "";
    std::string_view message;
};

// "Assertion failed: <condition> (<message>) at <file>:<line>".
std::string Describe(const AssertFailure& failure);

// What a failed check calls; one for the whole process, since a check may fail on any thread.
class AssertHandler {
public:
    virtual ~AssertHandler() = default;
    virtual void Failed(const AssertFailure& failure) = 0;
};

// Installs a handler (null: the default one) and answers the one it replaces.
AssertHandler* SetAssertHandler(AssertHandler* handler);

// A handler for its lifetime: installed at construction, the previous one back at destruction.
class ScopedAssertHandler final : public AssertHandler {
public:
    explicit ScopedAssertHandler(std::function<void(const AssertFailure&)> handler);
    ~ScopedAssertHandler() override;
    ScopedAssertHandler(const ScopedAssertHandler&) = delete;
    ScopedAssertHandler& operator=(const ScopedAssertHandler&) = delete;

    void Failed(const AssertFailure& failure) override { handler_(failure); }

private:
    std::function<void(const AssertFailure&)> handler_;
    AssertHandler* previous_;
};

namespace assert_detail {
// Hands a failed check to the installed handler (ZC_ASSERT's slow path).
void Failed(const char* file, int line, const char* condition, std::string_view message);
}  // namespace assert_detail

}  // namespace engine
