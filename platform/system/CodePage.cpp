#include "platform/system/CodePage.h"

namespace sys {
namespace {

struct Chosen {
    int number;
    CodePageTable table;
};

// Before any choice, the default; a system without it (none that runs the program) would leave
// every byte as it is.
Chosen& Current() {
    static Chosen chosen{kDefaultDiskCodePage,
                         ConvertedCodePage(kDefaultDiskCodePage).value_or(SameBytes())};
    return chosen;
}

}  // namespace

CodePageTable SameBytes() {
    CodePageTable same{};
    for (std::size_t i = 0; i < same.size(); ++i) {
        same[i] = static_cast<unsigned char>(i);
    }
    return same;
}

bool CodePageKnown(int number) {
    return ConvertedCodePage(number).has_value();
}

bool UseDiskCodePage(int number) {
    std::optional<CodePageTable> table = ConvertedCodePage(number);
    if (!table) {
        return false;
    }
    Current() = {number, *table};
    return true;
}

int DiskCodePage() {
    return Current().number;
}

unsigned char FromDiskCodePage(unsigned char byte) {
    return Current().table[byte];
}

}  // namespace sys
