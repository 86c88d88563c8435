#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floppy/Outcome.h"
#include "platform/ui/ProgressCtrl.h"
#include "tests/recover/RecoverFixture.h"
#include "tests/support/DiskInDrive.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"
#include "undelete/FileUndeleter.h"

// The texts the undelete engine shows.
namespace texts {
constexpr char kUndeleted[] = "\nFile Undeleted !\n";
constexpr char kEmptyPath[] = "Please give/select a File to undelete !!";
constexpr char kBadFormat[] = "File name format invalid ! -->Please use dos 8.3 format<-- ";
constexpr char kDirectoryDamaged[] =
    " Root Directory-Sector damaged...\nFile CAN NOT be Undeleted\n";
constexpr char kNotFound[] =
    "Sorry Quorvane can't undelete the given file !!\nClick 'Next' and see the list of "
    "undeletable files ...";
constexpr char kCannotOpen[] = "Error openig file for writing ...can't open file !!";
constexpr char kCannotWrite[] = "Error writing file ...the undeleted file is incomplete !!";
constexpr char kFatDamaged[] = " FAT-Sectors damaged...\nFile CAN NOT be Undeleted\n";
constexpr char kSectorUnreadable[] =
    "\nError reading sector.Undeleted file is incomplete !\nThe file holds what was read before.\n";
constexpr char kTooFewFree[] =
    "\nToo few free clusters follow the file's first cluster.\nUndeleted file is incomplete !\n";
}  // namespace texts

// A disk in drive A: of the simulated drive, a scratch directory made current, and an
// undeletion. Every test ends by checking that the floppy was only read.
class UndeleteTest : public testing::Test, protected DiskInDriveA {
protected:
    Outcome Undelete(const CString& path, undelete::Gathering* gathered = nullptr);

    // The answers for the usual boxes.
    void ExpectUndeleted();
    void ExpectNotFound();
    void ExpectBox(const char* text);

    // The range the progress bar was left with.
    std::pair<int, int> Range() const;

    void TearDown() override;

    TempDir m_dir;
    RecordingUser m_user;
    CProgressCtrl m_progress;
};

// Bytes padded with zeros to whole sectors, as the builder leaves a file's last sector.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes);
