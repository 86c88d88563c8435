/*
 * Checks how files are opened, read, created and replaced through CFile, and how failures come
 * back as a CFileException with a cause, a file name and a message. Open reports a failure by
 * returning false and filling the exception object it was given, while Write throws. Tests that
 * make files first set up a TempDir, and the relative names they use afterwards lie in that
 * directory. Much of the checking is about what must stay untouched: link targets, devices, and
 * files that a registered predicate protects.
 */
#include "platform/ui/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"

#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/WriteWatch.h"
#endif

namespace {

TEST(File, WritesReadsAndReplaces) {
    TempDir dir;
    // Longer than the six bytes written next, so that a file overwritten in place would show its
    // old tail when read back.
    std::ofstream("image.img") << "an older and longer content";
    CFile out;
    ASSERT_TRUE(out.Open("image.img", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    out.Write("abcdef", 6);
    // Closing has to come before the second Open, because a created file takes its name on Close.
    out.Close();
    EXPECT_FALSE(out.IsOpen());

    CFile in;
    ASSERT_TRUE(in.Open("image.img", CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(in.GetFilePath(), "image.img");
    char buffer[4];
    // Six bytes read through a buffer of four come as 4, 2 and 0: a short count is no error, and 0
    // marks the end.
    EXPECT_EQ(in.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(in.Read(buffer, 4), 2u) << "the short last read";
    EXPECT_EQ(in.Read(buffer, 4), 0u) << "the end of the file";
}

#ifndef _WIN32  // hard links, symbolic links and file notifications of the system
// Returns "" for a file that cannot be opened as well as for an empty one, so the tests compare it
// with contents that are not empty.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file opened to be created is a new file that takes the name on Close: a hard link under the
// name is replaced, not written through; a symbolic link is refused, and the file it leads to
// (which may be anywhere) stays as it was.
TEST(File, CreatingReplacesTheFileAndNeverWritesThroughALink) {
    TempDir dir;
    std::ofstream("other.img") << "another file";
    // Both names now lead to the same file, so writing in place through hard.img would change
    // other.img too.
    std::filesystem::create_hard_link("other.img", "hard.img");
    std::ofstream("target.img") << "the old target";
    std::filesystem::create_symlink("target.img", "soft.img");

    CFile out;
    ASSERT_TRUE(out.Open("hard.img", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    out.Write("new", 3);
    out.Close();
    CFile link;
    CFileException error;
    EXPECT_FALSE(
        link.Open("soft.img", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);

    EXPECT_EQ(Contents("other.img"), "another file");
    EXPECT_EQ(Contents("hard.img"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink("soft.img"));
    EXPECT_EQ(Contents("target.img"), "the old target");
    // The exact list also shows that neither the finished nor the refused creation left a
    // temporary file behind.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"hard.img", "other.img", "soft.img", "target.img"}));
}

TEST(File, DriveAsOwnFileIsNeverOpenedForWriting) {
    TempDir dir;
    std::ofstream("floppy.img") << "the drive's image";
    // A second name for the same file, so that protection by comparing names alone would fail the
    // test.
    std::filesystem::create_hard_link("floppy.img", "again.img");
    drive::SimulatedDrive sim;
    sim.SetOwnFile((dir.Path() / "floppy.img").string());
    // The predicate holds a reference to sim, which is declared first and is therefore destroyed
    // later.
    CProtectedFiles protectedFiles([&sim](const std::string& path) { return sim.IsOwnFile(path); });
    // Starts watching after the image and its second name are made, so that this preparation does
    // not count among the events.
    WriteWatch watch(dir.Path() / "floppy.img");

    for (const char* name : {"floppy.img", "again.img"}) {
        // UINT{} gives the single flag the type of the combined ones, as the list needs one
        // element type. Writing without modeCreate is tried too, because it would change the
        // existing file instead of replacing it.
        for (UINT flags : {CFile::modeCreate | CFile::modeWrite, UINT{CFile::modeWrite},
                           CFile::modeCreate | CFile::modeReadWrite}) {
            CFile out;
            CFileException error;
            EXPECT_FALSE(out.Open(name, flags, &error)) << name << " " << flags;
            EXPECT_EQ(error.m_cause, CFileException::accessDenied) << name << " " << flags;
        }
    }
    CFile in;
    EXPECT_TRUE(in.Open("floppy.img", CFile::modeRead)) << "reading it is another matter";

    EXPECT_EQ(watch.Events(), "");
    EXPECT_EQ(Contents("floppy.img"), "the drive's image");
}

// A file to be created never takes the place of a device or a FIFO: it would be written in place,
// or wait for a reader for ever. A FIFO opened for reading does not wait for a writer either.
TEST(File, SomethingThatIsNoFileIsNeverCreatedInItsPlace) {
    TempDir dir;
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    for (const char* name : {"/dev/null", "fifo"}) {
        CFile out;
        CFileException error;
        EXPECT_FALSE(out.Open(name, CFile::modeCreate | CFile::modeWrite, &error)) << name;
        EXPECT_EQ(error.m_cause, CFileException::accessDenied) << name;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
    CFile in;
    ASSERT_TRUE(in.Open("fifo", CFile::modeRead));
    char byte = 0;
    // The FIFO has no writer, so the read meets the end of the file at once.
    EXPECT_EQ(in.Read(&byte, 1), 0u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"fifo"});
}

#endif

#ifndef _WIN32  // the causes are POSIX's errors
TEST(File, OpenFailuresNameTheirCauseAndTheFile) {
    TempDir dir;
    // An ordinary file used as a directory in "plain/inside", which makes the system answer
    // ENOTDIR and the cause badPath.
    std::ofstream("plain") << "x";
    struct Case {
        CString name;
        UINT flags;
        CFileException::Cause cause;
        CString message;
    } cases[] = {
        {"missing.img", CFile::modeRead, CFileException::fileNotFound,
         "missing.img was not found."},
        {".", CFile::modeRead, CFileException::accessDenied, "Access to . was denied."},
        {"plain/inside", CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
         "The path plain/inside is not valid."},
    };
    for (const Case& c : cases) {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.name, c.flags, &error)) << c.name;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        EXPECT_EQ(error.m_strFileName, c.name);
        EXPECT_EQ(error.GetErrorMessage(), c.message);
    }
}
#endif

TEST(File, AFullDiskThrowsAndIsReportedInAStopBox) {
    CFile file;
    // On Linux this device opens normally and fails writes with ENOSPC. It is opened without
    // modeCreate, since creating a file in the place of a device is refused.
    ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
    char track[9216] = {};
    try {
        file.Write(track, sizeof track);
        FAIL() << "no exception";
    } catch (const CException& e) {
        TestUser user;
        // The answers are used in order: the first fits ReportError's default stop box, the second
        // the box whose style the caller chose. The button given as the answer comes back as
        // ReportError's result.
        user.AnswerBox("A disk-full error occurred while writing /dev/full.", IDOK, AfxGetAppName(),
                       MB_OK | MB_ICONSTOP)
            .AnswerBox("A disk-full error occurred while writing /dev/full.", IDCANCEL,
                       std::nullopt, MB_OKCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(e.ReportError(), IDOK);
        EXPECT_EQ(e.ReportError(MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
        // The system's own error number is kept beside the cause, which alone would not tell
        // ENOSPC from EDQUOT.
        EXPECT_EQ(dynamic_cast<const CFileException&>(e).m_lOsError, ENOSPC);
    }
}

TEST(File, SystemErrorsBecomeCauses) {
    // Several errors may share a cause, as EACCES and EROFS do. EXDEV stands for the errors that
    // have no cause of their own and become genericException.
    struct Case {
        int error;
        CFileException::Cause cause;
    } cases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {EBUSY, CFileException::sharingViolation},
        {ENOSPC, CFileException::diskFull},
#ifdef EDQUOT
        {EDQUOT, CFileException::diskFull},
#endif
        {EXDEV, CFileException::genericException},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileException::CauseFromErrno(c.error), c.cause) << c.error;
    }
    // An exception made without a file name still has to give a full sentence, with "an unnamed
    // file" in the name's place.
    EXPECT_EQ(CFileException(CFileException::genericException).GetErrorMessage(),
              "An unexpected error occurred while accessing an unnamed file.");
}

}  // namespace
