/*
 * A single process-wide note links the handler, which sets it, to the static readers that poll it;
 * an object's lifetime decides when the handler is installed.
 */
#include "engine/core/quit_signals.hpp"

#include <signal.h>

#include <csignal>
#include <cstddef>
#include <iterator>

namespace engine {

namespace {

volatile std::sig_atomic_t received = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Same order as kSignals, one set per process, so only one QuitSignals may live at a time.
struct sigaction previous[std::size(kSignals)];

extern "C" void NoteQuitSignal(int signal) {
    if (received) {
        // Only async-signal-safe calls here.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one stays pending and ends the
        // process once the handler returns.
        std::raise(signal);
        return;
    }
    received = signal;
}

}  // namespace

QuitSignals::QuitSignals() {
    // Cleared before the handlers go in, so a signal arriving during installation is kept.
    received = 0;
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // blocking calls carry on; the loop reads the note at its pace
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    // Cleared after the restore, so a signal landing mid-loop leaves no stale note.
    received = 0;
}

bool QuitSignals::Received() { return received != 0; }

int QuitSignals::Signal() { return received; }

std::string_view QuitSignals::Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace engine
