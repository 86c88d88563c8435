#pragma once

// Installs the program's resources (dialog templates, string, icon, bitmaps, version block) for
// the stand-in to build windows from.
void InstallQuorvaneResources();
