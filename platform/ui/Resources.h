#pragma once

#include <cstddef>
#include <vector>

#include "platform/Types.h"

// The program's resources as data: dialog templates, strings, the icon and bitmaps. The program
// supplies them (res/) and installs them once at start-up; both backends build windows from them.
namespace ui {

enum class ControlKind {
    PushButton,
    RadioButton,  // an auto radio button
    Edit,
    Static,  // text
    GroupBox,
    Picture,  // a static showing a bitmap
    Progress,
    ListView,
};

struct ControlTemplate {
    int id;  // -1 for controls without an id
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    DWORD style = 0;   // WS_TABSTOP, WS_GROUP, WS_DISABLED, WS_BORDER, SS_*, ES_*, LVS_*
    DWORD exStyle = 0;
    int bitmapId = 0;  // for a picture
};

struct DialogTemplate {
    int id;
    const char* caption;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    const char* font;
    int pointSize;
    std::vector<ControlTemplate> controls;  // in tab order
};

struct StringResource {
    int id;
    const char* text;
};

// An image as PNG bytes embedded in the executable.
struct ImageResource {
    int id;
    int width, height;
    const unsigned char* png;
    std::size_t pngSize;
};

struct VersionInfo {
    const char* fileVersion;
    const char* productVersion;
    const char* comments;
    const char* productName;
};

struct ResourceTable {
    std::vector<DialogTemplate> dialogs;
    std::vector<StringResource> strings;
    std::vector<ImageResource> icons;  // an icon may have several sizes under one id
    std::vector<ImageResource> bitmaps;
    VersionInfo version;
};

void InstallResources(const ResourceTable* table);
const DialogTemplate* FindDialogTemplate(int id);
// Every installed dialog template; empty before any table is installed.
const std::vector<DialogTemplate>& DialogTemplates();
// Empty when there is no such string.
CString LoadResourceString(int id);
// The image of an icon nearest to the size asked for; null when there is none.
const ImageResource* FindIcon(int id, int size);
const ImageResource* FindBitmap(int id);
const VersionInfo& Version();

}  // namespace ui
