// Starting the Windows program again as administrator, over system calls that this test stands
// in for: only from Vista on, with the program's own executable, arguments and folder, and the
// program ends only once the start happened.

#include "platform/ui/win32/Elevation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Launches and the quit go into one list, so comparing it checks their order as well as whether
// they happened.
class SimulatedSystem : public ui::win32::IElevationCalls {
public:
    unsigned major = 10;
    bool userAgrees = true;
    std::vector<std::string> calls;

    unsigned MajorVersion() const override { return major; }
    std::string ExecutablePath() const override { return "C:\\Tools\\quorvane.exe"; }
    // The quoted path with a space in it would show up in the recorded launch if the quotes were
    // lost or the arguments split.
    std::string Arguments() const override { return "--drive \"D:\\old disk.img\""; }
    std::string CurrentDirectory() const override { return "C:\\Rescued"; }
    bool Launch(const std::string& verb, const std::string& file, const std::string& arguments,
                const std::string& directory) override {
        calls.push_back(verb + " " + file + " " + arguments + " in " + directory);
        // False plays the user's refusal. The launch has been recorded by then, so a refused case
        // still lists it, but without a "quit" after it.
        return userAgrees;
    }
    void Quit() override { calls.emplace_back("quit"); }
};

// The boundary is major version 6. For 5 and 4 the user would agree, yet the expected list is
// empty, so the version alone must prevent the launch.
TEST(Elevation, OnlyFromVistaOnIsTheProgramStartedAgainAsAdministrator) {
    const struct {
        const char* what;
        unsigned major;
        bool userAgrees;
        bool started;
        std::vector<std::string> calls;
    } cases[] = {
        {"Windows 10",
         10,
         true,
         true,
         {"runas C:\\Tools\\quorvane.exe --drive \"D:\\old disk.img\" in C:\\Rescued", "quit"}},
        {"Vista, the user refusing",
         6,
         false,
         false,
         {"runas C:\\Tools\\quorvane.exe --drive \"D:\\old disk.img\" in C:\\Rescued"}},
        {"XP", 5, true, false, {}},
        {"Windows 98", 4, true, false, {}},
    };
    for (const auto& c : cases) {
        // A fresh system for each case keeps the calls of one out of the next one's list.
        SimulatedSystem system;
        system.major = c.major;
        system.userAgrees = c.userAgrees;
        EXPECT_EQ(ui::win32::CanRestartElevated(system), c.major >= 6) << c.what;
        EXPECT_EQ(ui::win32::RestartElevated(system), c.started) << c.what;
        EXPECT_EQ(system.calls, c.calls) << c.what;
    }
}

}  // namespace
