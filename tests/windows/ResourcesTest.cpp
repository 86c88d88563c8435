// The Windows programs' own resources, compiled by windres: the version block that Explorer
// shows, the icon at both sizes and the two bitmaps, as the program's resource table has them,
// and the manifest of each program.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

// quorvane.exe and quorvane-cli.exe as Wine reaches them (Z: is the root).
const std::string kProgram = std::string("Z:") + QUORVANE_EXE;
const std::string kTool = std::string("Z:") + QUORVANE_CLI_EXE;

std::string VersionString(const std::vector<char>& block, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return "(none)";
    }
    return std::string(value);
}

TEST(WindowsResources, EachProgramsVersionBlockIsTheResourceTablesUnderItsOwnName) {
    InstallQuorvaneResources();
    for (const auto& [path, name] :
         {std::pair{kProgram, "quorvane.exe"}, std::pair{kTool, "quorvane-cli.exe"}}) {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        ASSERT_GT(size, 0u) << path;
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
        const ui::VersionInfo& version = ui::Version();
        EXPECT_EQ(VersionString(block, "FileVersion"), version.fileVersion) << name;
        EXPECT_EQ(VersionString(block, "ProductVersion"), version.productVersion) << name;
        EXPECT_EQ(VersionString(block, "Comments"), version.comments) << name;
        EXPECT_EQ(VersionString(block, "ProductName"), version.productName) << name;
        EXPECT_EQ(VersionString(block, "OriginalFilename"), name);
    }
}

// The resource's bytes in the program's file, or empty when it has none.
std::vector<unsigned char> ResourceBytes(HMODULE program, int id, LPCSTR type) {
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) {
        return {};
    }
    const auto* bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(program, found)));
    return {bytes, bytes + SizeofResource(program, found)};
}

TEST(WindowsResources, BothProgramsCarryAManifestWithStylesDpiLongPathsAndTheirRights) {
    for (const std::string& path : {kProgram, kTool}) {
        HMODULE program = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(program, nullptr) << path;
        const auto bytes = ResourceBytes(program, 1, MAKEINTRESOURCEA(24));
        const std::string manifest(bytes.begin(), bytes.end());
        for (const char* part :
             {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
              "<requestedExecutionLevel level=\"asInvoker\"", ">PerMonitorV2, PerMonitor<",
              ">true/pm<", "<longPathAware", ">true</longPathAware>",
              "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}) {
            EXPECT_NE(manifest.find(part), std::string::npos) << path << " lacks " << part;
        }
        // The tool shows the program's icon in Explorer too.
        EXPECT_FALSE(ResourceBytes(program, IDR_MAINFRAME, MAKEINTRESOURCEA(14)).empty()) << path;
        FreeLibrary(program);
    }
}

TEST(WindowsResources, TheIconAndBitmapsAreThereAtTheirSizes) {
    HMODULE program = LoadLibraryExA(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << kProgram;
    // The icon's directory: a count, then 14 bytes per image beginning with width and height.
    const auto icon = ResourceBytes(program, IDR_MAINFRAME, MAKEINTRESOURCEA(14));
    ASSERT_GE(icon.size(), 6u);
    std::vector<int> sizes;
    for (std::size_t n = 0; n < icon[4] && 6 + 14 * n + 1 < icon.size(); ++n) {
        EXPECT_EQ(icon[6 + 14 * n], icon[6 + 14 * n + 1]) << "square image " << n;
        sizes.push_back(icon[6 + 14 * n]);
    }
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));
    // A bitmap resource begins with its BITMAPINFOHEADER.
    const struct {
        int id;
        LONG width, height;
    } bitmaps[] = {{IDB_MAIN_PICTURE, 100, 250}, {IDB_WIZARD_PICTURE, 126, 126}};
    for (const auto& b : bitmaps) {
        const auto bytes = ResourceBytes(program, b.id, MAKEINTRESOURCEA(2));
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER)) << b.id;
        BITMAPINFOHEADER header{};
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.biWidth, b.width) << b.id;
        EXPECT_EQ(header.biHeight, b.height) << b.id;
    }
    FreeLibrary(program);
}

}  // namespace
