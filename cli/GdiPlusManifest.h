#pragma once

// The resource of quorvane-cli.exe that holds the manifest naming GDI+'s side-by-side assembly
// (a number above those the system gives meanings to), for its compiled resources and the code
// that loads GDI+; no C++ beyond the number, since the resource compiler reads it too.
#define QUORVANE_GDIPLUS_MANIFEST 101
