#pragma once

#include "platform/system/CodePage.h"

// The disk's code page for one test, the default again after it.
class ScopedDiskCodePage {
public:
    explicit ScopedDiskCodePage(int number) { sys::UseDiskCodePage(number); }
    ~ScopedDiskCodePage() { sys::UseDiskCodePage(sys::kDefaultDiskCodePage); }
    ScopedDiskCodePage(const ScopedDiskCodePage&) = delete;
    ScopedDiskCodePage& operator=(const ScopedDiskCodePage&) = delete;
};
