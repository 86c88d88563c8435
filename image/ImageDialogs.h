#pragma once

#include "platform/ui/Afx.h"

class CDialog;
class CProgressCtrl;

// What the make-image and copy-image dialogs do alike.
namespace image {

// The caption of every box of both dialogs.
constexpr const char* kCaption = "Quorvane";

// "&Browse": the open-file dialog picks the image's name; the stored name goes back into the
// edit box whether or not a file was picked, replacing what was typed since it was last taken.
void BrowseForImage(CDialog& dialog, CString& fileName);

// Empties the bar and gives it one step per track of the disk.
void PrepareTrackProgress(CProgressCtrl& progress);

}  // namespace image
