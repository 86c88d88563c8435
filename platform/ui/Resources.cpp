/*
 * Looks up the program's resources by id in one installed table. InstallResources sets the table
 * that the other functions search from front to back; before that they give null or empty results.
 */
#include "platform/ui/Resources.h"

#include <cstdlib>

namespace ui {
namespace {

// Borrowed, not copied: lookups return pointers into the table, so it must outlive their use.
const ResourceTable* g_table = nullptr;

}  // namespace

void InstallResources(const ResourceTable* table) {
    g_table = table;
}

const std::vector<DialogTemplate>& DialogTemplates() {
    // Static, so that the reference returned stays valid after the call.
    static const std::vector<DialogTemplate> kNone;
    return g_table != nullptr ? g_table->dialogs : kNone;
}

const DialogTemplate* FindDialogTemplate(int id) {
    if (g_table == nullptr) {
        return nullptr;
    }
    for (const DialogTemplate& dialog : g_table->dialogs) {
        if (dialog.id == id) {
            return &dialog;
        }
    }
    return nullptr;
}

CString LoadResourceString(int id) {
    if (g_table != nullptr) {
        for (const StringResource& string : g_table->strings) {
            // An entry with null text is passed over, and a later one with the same id can still
            // match.
            if (string.id == id && string.text != nullptr) {
                return string.text;
            }
        }
    }
    return CString();
}

const ImageResource* FindIcon(int id, int size) {
    if (g_table == nullptr) {
        return nullptr;
    }
    const ImageResource* best = nullptr;
    for (const ImageResource& icon : g_table->icons) {
        // With widths 16 and 32, a request for 20 picks 16 (4 away against 12). For 24 both are 8
        // away, and the strict comparison keeps the earlier entry.
        if (icon.id == id &&
            (best == nullptr || std::abs(icon.width - size) < std::abs(best->width - size))) {
            best = &icon;
        }
    }
    return best;
}

const ImageResource* FindBitmap(int id) {
    if (g_table != nullptr) {
        for (const ImageResource& bitmap : g_table->bitmaps) {
            if (bitmap.id == id) {
                return &bitmap;
            }
        }
    }
    return nullptr;
}

const VersionInfo& Version() {
    static const VersionInfo none{"", "", "", ""};
    return g_table != nullptr ? g_table->version : none;
}

}  // namespace ui
