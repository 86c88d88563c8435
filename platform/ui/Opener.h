#pragma once

#include "platform/Types.h"

// Apart from the stand-in's headers, so that the unit that starts the opener on Windows may
// include the system's headers.
namespace ui {
// The desktop's opener: starts `xdg-open ADDRESS` directly (no shell in between, so the address
// stays one argument whatever it holds), its standard streams on /dev/null, and does not wait for
// it (it is reaped later); on Windows the shell opens it. Like the shell's return value: above 31
// when it was started, 2 when there is no opener, 0 otherwise.
UINT LaunchOpener(const CString& address);
}  // namespace ui
