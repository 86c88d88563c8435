#pragma once

#include <string>

// The few file-system calls of the stand-in's runtime that differ between systems; defined in
// Runtime_<system>.cpp. Paths are as the system spells them.
namespace ui::detail {

// Whether something is there under path; a link counts itself, not what it points to.
bool Exists(const std::string& path);
// The current folder; empty when the system cannot tell it.
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);

}  // namespace ui::detail
