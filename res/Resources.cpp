/*
 * Gathers the templates, string, icons, bitmaps and version data into one table and hands its
 * address to the window layer.
 */
#include "res/Resources.h"

#include "res/Images.h"
#include "res/Templates.h"
#include "res/resource.h"

namespace {

ui::ResourceTable MakeTable() {
    ui::ResourceTable table;
    table.dialogs = AppDialogTemplates();
    // Goes through pointers because a braced list of the vectors themselves would copy each one
    // first.
    for (const auto* dialogs :
         {&RecoverPageTemplates(), &UndeletePageTemplates(), &ImageDialogTemplates()}) {
        table.dialogs.insert(table.dialogs.end(), dialogs->begin(), dialogs->end());
    }
    table.strings = {{IDS_ABOUTBOX, "&About Quorvane..."}};
    // One id at two sizes, for large and small uses of the same icon.
    table.icons = {
        {IDR_MAINFRAME, 32, 32, images::mainframe_32, images::mainframe_32_size},
        {IDR_MAINFRAME, 16, 16, images::mainframe_16, images::mainframe_16_size},
    };
    table.bitmaps = {
        {IDB_MAIN_PICTURE, 100, 250, images::main_picture, images::main_picture_size},
        {IDB_WIZARD_PICTURE, 126, 126, images::wizard_picture, images::wizard_picture_size},
    };
    table.version = {"v 1.2", "1.2", "File Recovery - Undelete utility", "Quorvane"};
    return table;
}

}  // namespace

void InstallQuorvaneResources() {
    // Static, so the address passed on stays valid after this function returns.
    static const ui::ResourceTable table = MakeTable();
    ui::InstallResources(&table);
}
