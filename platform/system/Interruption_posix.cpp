#include <signal.h>

#include <initializer_list>

#include "platform/system/Interruption.h"

namespace sys {
namespace {

extern "C" void Record(int signal) {
    Interrupt(signal);
}

}  // namespace

void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read that waits for an answer on the terminal returns.
    action.sa_flags = 0;
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace sys
