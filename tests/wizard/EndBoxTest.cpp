// The box that ends a recovery or an undeletion on page one: the engine's own text for a whole
// copy, and what the copy met added after it, with the warning icon, when it is not whole.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/wizard/WizardFixture.h"

namespace {

// Each fixed text ends in a newline and each addition begins with one, so a blank line parts the
// two in the box.
constexpr char kRecovered[] = "\nFile Recovered !\n";
constexpr char kUndeleted[] = "\nFile Undeleted !\n";
constexpr char kTooFewFree[] =
    "\nToo few free clusters follow the file's first cluster.\nUndeleted file is incomplete !\n";

struct EndBoxCase {
    const char* what;
    // A pointer, so a table row refers to the shared wizard description, which has to outlive the
    // tests.
    const Wizard* wizard;
    // Builds the disk and fails what the case needs on its drive.
    std::function<void(Fat12Builder&)> build;
    // Runs after the disk is in the drive, since faults belong to the drive and not to the image.
    std::function<void(drive::SimulatedDrive&)> fail;
    const char* typed;
    std::string text;
    const char* caption;
    UINT type;
    // The one name expected in the output folder. An undeleted file starts with "x", because
    // deletion overwrote the first byte of its name: WHOLE.TXT comes back as xHOLE.TXT.
    const char* saved;
    // What is really written, which can be less than the size in the directory entry: 2560 of 9000
    // for the short chain.
    std::size_t savedBytes;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndBoxCase; a failing case is then printed by its description.
void PrintTo(const EndBoxCase& c, std::ostream* out) {
    *out << c.what;
}

// The test calls fail unconditionally, and calling an empty std::function throws, so a case
// without faults needs this no-op.
void NoFault(drive::SimulatedDrive&) {}

const EndBoxCase kCases[] = {
    {"a whole recovery", &kRecovery,
     [](Fat12Builder& disk) {
         disk.AddFile("FILE.TXT", Bytes(1000, 1)).Clusters({40, 41});
     },
     NoFault, "file.txt", kRecovered, "Recovery Wizard !!", MB_OK | MB_ICONINFORMATION, "FILE.TXT",
     1000},
    {"a recovery with filler", &kRecovery,
     [](Fat12Builder& disk) {
         // Cluster 41 is the file's second sector, hence bytes 512-1023; the filler keeps the
         // output at its full 2000 bytes.
         disk.AddFile("FILE.TXT", Bytes(2000, 1)).Clusters({40, 41, 42, 43});
     },
     [](drive::SimulatedDrive& drive) { drive.FailSector(Fat12Builder::ClusterSector(41)); },
     "file.txt", std::string(kRecovered) + "\n1 of 4 sectors unreadable, bytes 512-1023 are filler",
     "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION, "FILE.TXT", 2000},
    {"a recovery along a guessed chain", &kRecovery,
     [](Fat12Builder& disk) {
         // Three sectors need two links, those of clusters 40 and 41. The first cluster comes from
         // the directory entry, so only bytes from 512 on depend on a guess.
         disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({40, 41, 42});
     },
     [](drive::SimulatedDrive& drive) {
         drive.FailSector(1);  // the FAT's first sector, in both copies
         drive.FailSector(10);
     },
     "file.txt",
     std::string(kRecovered) +
         "\nguessed chain: the FAT entries of clusters 40, 41 could be read from neither copy "
         "and were taken as the next cluster; bytes 512-1535 may be another file's",
     "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION, "FILE.TXT", 1536},
    {"a recovery along a short chain", &kRecovery,
     [](Fat12Builder& disk) {
         // 9000 bytes need 18 sectors, but the chain has 5, which give 5 * 512 = 2560 bytes.
         disk.AddFile("FILE.TXT", Bytes(9000, 1)).Clusters({40, 41, 42, 43, 44});
     },
     NoFault, "file.txt",
     std::string(kRecovered) +
         "\nshort chain: it ends after 5 of 18 sectors; 2560 of 9000 bytes recovered",
     "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION, "FILE.TXT", 2560},
    {"a contiguous undeletion", &kUndeletion,
     [](Fat12Builder& disk) {
         disk.AddFile("WHOLE.TXT", Bytes(1000, 1)).Clusters({40, 41}).Deleted();
     },
     NoFault, "whole.txt", kUndeleted, "Undeletion Wizard ", MB_OK, "xHOLE.TXT", 1000},
    {"an undeletion around used clusters", &kUndeletion,
     [](Fat12Builder& disk) {
         // OTHER.TXT holds cluster 61, so only the first sector, cluster 60, is sure to be the
         // file's own.
         disk.AddFile("AROUND.TXT", Bytes(1500, 3)).Clusters({60, 61, 62}).Deleted();
         disk.AddFile("OTHER.TXT", Bytes(512, 4)).Clusters({61});
     },
     NoFault, "around.txt",
     std::string(kUndeleted) +
         "\naround-used: clusters now used by live files were stepped over; from byte 512 the "
         "output may hold other data",
     "Undeletion Wizard ", MB_OK | MB_ICONEXCLAMATION, "xROUND.TXT", 1500},
    {"an undeletion whose start is used", &kUndeletion,
     [](Fat12Builder& disk) {
         disk.AddFile("LIVE.TXT", Bytes(100, 9)).Clusters({50});
         disk.AddFile("START.TXT", Bytes(1000, 2)).Clusters({50, 51}).Deleted();
         // 0xFFF is a FAT12 end-of-chain mark: it makes cluster 50 count as used, whatever
         // deleting START.TXT did to the entry they share.
         disk.SetFatEntry(50, 0xFFF);
     },
     NoFault, "start.txt",
     std::string(kUndeleted) +
         "\nstart-used: the first cluster now belongs to a live file; from byte 0 the output may "
         "hold other data",
     "Undeletion Wizard ", MB_OK | MB_ICONEXCLAMATION, "xTART.TXT", 1000},
    {"a short undeletion", &kUndeletion,
     [](Fat12Builder& disk) {
         // Cluster 2848 is the last on the disk, so a search from 2847 finds 2 of the 4 sectors
         // that 2048 bytes need. This case also changes the fixed text and the caption.
         disk.AddFile("END.TXT", Bytes(2048, 5)).Clusters({2847, 2848}).Size(2048).Deleted();
     },
     NoFault, "end.txt",
     std::string(kTooFewFree) +
         "\nshort: only 2 of 4 sectors could be gathered; the output ends at byte 1024",
     "Error undeleting file !!", MB_OK | MB_ICONEXCLAMATION, "xND.TXT", 1024},
    {"an undeletion with filler", &kUndeletion,
     [](Fat12Builder& disk) {
         // The third sector holds only the file's last 176 bytes, so the filler range stops at
         // 1199 and not at the sector's end, 1535.
         disk.AddFile("FILL.TXT", Bytes(1200, 6)).Clusters({70, 71, 72}).Deleted();
     },
     [](drive::SimulatedDrive& drive) { drive.FailSector(Fat12Builder::ClusterSector(72)); },
     "fill.txt",
     std::string(kUndeleted) + "\n1 of 3 sectors unreadable, bytes 1024-1199 are filler",
     "Undeletion Wizard ", MB_OK | MB_ICONEXCLAMATION, "xILL.TXT", 1200},
};

class EndBoxTest : public WizardFixture, public testing::WithParamInterface<EndBoxCase> {
protected:
    // googletest sets the parameter before it constructs the fixture, so GetParam() can be used
    // this early.
    EndBoxTest() : WizardFixture(*GetParam().wizard) {}
};

}  // namespace

TEST_P(EndBoxTest, SaysWhatTheCopyMetAfterItsOwnText) {
    const EndBoxCase& c = GetParam();
    Fat12Builder disk;
    c.build(disk);
    c.fail(Insert(disk));

    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, c.typed);
        // The box opens while the click is being handled, so its answer has to be set up first.
        m_user.AnswerBox(c.text, IDOK, CString(c.caption), c.type);
        ui::input::Click(wizard, m_wizard.button);
        ui::input::WizardCancel(wizard);
    }});

    // Comparing the whole list also fails the test if the copy leaves a second file behind.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{c.saved}));
    EXPECT_EQ(m_dir.Read(c.saved).size(), c.savedBytes);
}

INSTANTIATE_TEST_SUITE_P(Wizards, EndBoxTest, testing::ValuesIn(kCases));
