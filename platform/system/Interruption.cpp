#include "platform/system/Interruption.h"

#include <csignal>

namespace sys {
namespace {

// Written by a handler, so of the one type a handler may write.
volatile std::sig_atomic_t s_signal = 0;

}  // namespace

int Interruption() {
    return s_signal;
}

void Interrupt(int signal) {
    s_signal = signal;
}

const char* InterruptionName(int signal) {
    switch (signal) {
        case kHangUp:
            return "SIGHUP";
        case kInterrupt:
            return "SIGINT";
        case kTerminate:
            return "SIGTERM";
        case kWindowClosed:
            return "the window's close box";
        default:
            return "a signal";
    }
}

}  // namespace sys
