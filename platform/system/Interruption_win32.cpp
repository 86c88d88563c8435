#include <windows.h>

#include "platform/system/Interruption.h"

namespace sys {
namespace {

BOOL WINAPI Record(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            Interrupt(kInterrupt);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process when this returns: the handler's thread waits instead,
            // until the run has stopped and the process exits (or the system's time is up).
            Interrupt(kTerminate);
            Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void CatchInterruptions() {
    SetConsoleCtrlHandler(Record, TRUE);
}

}  // namespace sys
