#pragma once

#include <string_view>

namespace engine {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal closed) into a request to end the frame loop. The handler only notes the
// signal; each world reads the note at the end of its frame and quits as if asked, so the quit
// hook and the usual teardown still run. A second signal while the first is still unanswered ends
// the process the default way (a loop that hangs can still be stopped). The previous handlers come
// back, and the note is cleared, when this goes.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether a quit signal arrived while handlers were installed.
    static bool Received();
    // The first quit signal that arrived, 0 for none.
    static int Signal();
    // The name of a quit signal: "SIGINT", "SIGTERM" or "SIGHUP".
    static std::string_view Name(int signal);
};

}  // namespace engine
