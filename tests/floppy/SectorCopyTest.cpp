#include "floppy/SectorCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "floppy/SectorAccess.h"
#include "platform/Output.h"
#include "platform/Report.h"
#include "platform/drive/SimulatedDrive.h"

namespace {

using drive::SimulatedDrive;
using fat12::CopyEnd;
using fat12::CopyReport;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSector = 512;
constexpr int kNoFailure = -1;
constexpr int kDiskFull = 28;

// Each sector's bytes are its number's low byte.
Bytes NumberedImage() {
    Bytes image(std::size_t{SimulatedDrive::kSectors} * kSector);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i / kSector);
    }
    return image;
}

// One log of what the copy did, in order, from the output, the boxes and the progress.
using Log = std::vector<std::string>;

// Takes every write but the one numbered failing, which fails as a full disk does.
class Output : public IOutput {
public:
    Output(Log& log, int failing) : m_log(log), m_nFailing(failing) {}
    bool Write(const void* data, std::size_t bytes) override {
        m_log.push_back("write " + std::to_string(bytes));
        if (m_nWrites++ == m_nFailing) {
            m_nError = kDiskFull;
            return false;
        }
        const auto* begin = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), begin, begin + bytes);
        return true;
    }
    bool Close() override {
        m_log.push_back("close");
        return true;
    }
    bool Abandon() override {
        m_log.push_back("abandon");
        return true;
    }
    const std::string& KeptAs() const override { return m_keptAs; }
    int LastError() const override { return m_nError; }

    Bytes m_bytes;
    // As though a file had the name: where the output is kept when abandoned.
    std::string m_keptAs;

private:
    Log& m_log;
    int m_nFailing;
    int m_nWrites = 0;
    int m_nError = 0;
};

// Answers every box with answer.
class Boxes : public IReporter {
public:
    Boxes(Log& log, int answer) : m_log(log), m_nAnswer(answer) {}
    int Report(const CString& text, const char* caption, UINT type) override {
        m_log.push_back("box " + text + " / " + (caption != nullptr ? caption : "") + " / " +
                        std::to_string(type));
        return m_nAnswer;
    }

private:
    Log& m_log;
    int m_nAnswer;
};

// The sectors of a list, in its order; it ends with the list.
class Listed : public fat12::ISectorSource {
public:
    explicit Listed(std::vector<int> sectors) : m_sectors(std::move(sectors)) {}
    int Current() const override { return m_sectors[m_nAt]; }
    bool Advance(CopyReport&) override { return ++m_nAt < m_sectors.size(); }

private:
    std::vector<int> m_sectors;
    std::size_t m_nAt = 0;
};

// A copy of at most sectors, cut at the entry's size.
fat12::SectorCopy Copy(std::uint32_t sectors, std::uint32_t entrySize, fat12::ProgressStep step,
                       fat12::OnUnreadable onUnreadable) {
    return {.sectors = sectors,
            .length = fat12::OutputLength::EntrySize,
            .entrySize = entrySize,
            .progressStep = step,
            .onUnreadable = onUnreadable,
            .unreadableText = "unreadable",
            .unreadableCaption = "read caption",
            .cannotWriteText = "cannot write",
            .fileErrorCaption = "file caption"};
}

struct Copied {
    Log log;
    CopyEnd end;
    CopyReport report;
    Bytes written;
};

Copied CopyFrom(SimulatedDrive& disk, std::vector<int> sectors, int failingWrite, int answer,
                const fat12::SectorCopy& copy) {
    Copied run;
    Boxes boxes(run.log, answer);
    CSectorAccess access(disk, boxes);
    Listed source(std::move(sectors));
    Output output(run.log, failingWrite);
    run.end = fat12::CopySectors(
        access, fat12::kLayout1440, source, output, boxes, [&run] { run.log.push_back("step"); },
        copy, run.report);
    run.written = output.m_bytes;
    return run;
}

Bytes Sectors(std::vector<std::uint8_t> numbers) {
    Bytes bytes;
    for (const std::uint8_t n : numbers) {
        bytes.insert(bytes.end(), kSector, n);
    }
    return bytes;
}

// The sectors in the source's order until it ends, the last cut at the limit; a sector that came
// back unread is written as it came and counted as filler.
TEST(SectorCopy, WritesTheSourcesSectorsUpToItsBounds) {
    SimulatedDrive disk(NumberedImage());
    disk.FailSector(35);
    const Copied run =
        CopyFrom(disk, {40, 35, 36}, kNoFailure, IDOK,
                 Copy(5, 1100, fat12::ProgressStep::AfterWrite, fat12::OnUnreadable::AskToGoOn));
    EXPECT_EQ(run.end, CopyEnd::Closed);
    Bytes expected = Sectors({40, 0x20});
    expected.insert(expected.end(), 76, 36);
    EXPECT_EQ(run.written, expected);
    EXPECT_EQ(run.log,
              (Log{"write 512", "step", "write 512", "step", "write 76", "step", "close"}));
    EXPECT_EQ(run.report.sectorsWritten, 3u);
    EXPECT_EQ(run.report.bytesWritten, 1100u);
    ASSERT_EQ(run.report.filler.size(), 1u);
    EXPECT_EQ(run.report.filler[0].outputSector, 1u);
    EXPECT_EQ(run.report.filler[0].diskSector, 35);

    // The sector count bounds the copy as well, and whole sectors are not cut at the size.
    fat12::SectorCopy whole =
        Copy(2, 100, fat12::ProgressStep::AfterWrite, fat12::OnUnreadable::AskToGoOn);
    whole.length = fat12::OutputLength::WholeSectors;
    const Copied bounded = CopyFrom(disk, {40, 35, 36}, kNoFailure, IDOK, whole);
    EXPECT_EQ(bounded.written, Sectors({40, 0x20}));
    EXPECT_EQ(bounded.report.bytesWritten, 1024u);
}

// A write that fails ends the copy with the output's error and the box, the output abandoned;
// the unread sector it was writing is no filler of the output. The progress steps before or after
// each write, as asked.
TEST(SectorCopy, AFailedWriteEndsTheCopyAndCountsNoFiller) {
    const struct {
        fat12::ProgressStep step;
        Log log;
    } cases[] = {
        {fat12::ProgressStep::BeforeWrite, {"step", "write 512", "step", "write 512"}},
        {fat12::ProgressStep::AfterWrite, {"write 512", "step", "write 512"}},
    };
    for (const auto& c : cases) {
        SimulatedDrive disk(NumberedImage());
        disk.FailSector(41);
        const Copied run = CopyFrom(disk, {40, 41, 42}, 1, IDOK,
                                    Copy(3, 3 * kSector, c.step, fat12::OnUnreadable::Stop));
        EXPECT_EQ(run.end, CopyEnd::WriteFailed);
        Log log = c.log;
        log.push_back("abandon");
        log.push_back("box cannot write / file caption / " +
                      std::to_string(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(run.log, log);
        EXPECT_EQ(run.report.end, CopyReport::End::WriteError);
        EXPECT_EQ(run.report.outputError, kDiskFull);
        EXPECT_EQ(run.report.sectorsWritten, 1u);
        EXPECT_EQ(run.report.bytesWritten, 512u);
        EXPECT_TRUE(run.report.filler.empty());
    }
}

// A sector that cannot be read at all (the drive does not open): asked about, it is read again on
// OK and ends the copy on Cancel; otherwise the output is abandoned and a box says so. A copy
// that does not end whole abandons its output, which so never replaces a file of its name.
TEST(SectorCopy, ASectorNotReadAtAllIsAskedAboutOrStopsTheCopy) {
    const std::string ask =
        "box unreadable / read caption / " + std::to_string(MB_OKCANCEL | MB_ICONEXCLAMATION);
    const std::string stop =
        "box unreadable / read caption / " + std::to_string(MB_OK | MB_ICONEXCLAMATION);
    const struct {
        fat12::OnUnreadable onUnreadable;
        int answer;
        CopyEnd end;
        std::vector<std::string> after;  // what follows the failed read
        Bytes written;
    } cases[] = {
        {fat12::OnUnreadable::AskToGoOn,
         IDOK,
         CopyEnd::Closed,
         {ask, "write 512", "write 512", "close"},
         Sectors({40, 41})},
        {fat12::OnUnreadable::AskToGoOn, IDCANCEL, CopyEnd::Cancelled, {ask, "abandon"}, {}},
        {fat12::OnUnreadable::Stop, IDOK, CopyEnd::Unreadable, {"abandon", stop}, {}},
    };
    for (const auto& c : cases) {
        SimulatedDrive disk(NumberedImage());
        disk.FailOpens(0, 2);
        const Copied run =
            CopyFrom(disk, {40, 41}, kNoFailure, c.answer,
                     Copy(2, 2 * kSector, fat12::ProgressStep::BeforeWrite, c.onUnreadable));
        EXPECT_EQ(run.end, c.end);
        // The access tells of the drive it could not open before the copy says anything.
        const auto first = std::find(run.log.begin(), run.log.end(), c.after.front());
        ASSERT_NE(first, run.log.end());
        Log after(first, run.log.end());
        std::erase(after, "step");
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(run.written, c.written);
        EXPECT_EQ(run.report.end == CopyReport::End::Cancelled, c.end == CopyEnd::Cancelled);
    }
}

}  // namespace
