#include "platform/ui/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

namespace {

TEST(File, WritesReadsAndReplaces) {
    TempDir dir;
    std::ofstream("image.img") << "an older and longer content";
    CFile out;
    ASSERT_TRUE(out.Open("image.img", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    out.Write("abcdef", 6);
    out.Close();
    EXPECT_FALSE(out.IsOpen());

    CFile in;
    ASSERT_TRUE(in.Open("image.img", CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(in.GetFilePath(), "image.img");
    char buffer[4];
    EXPECT_EQ(in.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(in.Read(buffer, 4), 2u) << "the short last read";
    EXPECT_EQ(in.Read(buffer, 4), 0u) << "the end of the file";
}

TEST(File, OpenFailuresNameTheirCauseAndTheFile) {
    TempDir dir;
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

TEST(File, AFullDiskThrowsAndIsReportedInAStopBox) {
    CFile file;
    ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
    char track[9216] = {};
    try {
        file.Write(track, sizeof track);
        FAIL() << "no exception";
    } catch (const CException& e) {
        TestUser user;
        user.AnswerBox("A disk-full error occurred while writing /dev/full.", IDOK, AfxGetAppName(),
                       MB_OK | MB_ICONSTOP)
            .AnswerBox("A disk-full error occurred while writing /dev/full.", IDCANCEL,
                       std::nullopt, MB_OKCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(e.ReportError(), IDOK);
        EXPECT_EQ(e.ReportError(MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
        EXPECT_EQ(dynamic_cast<const CFileException&>(e).m_lOsError, ENOSPC);
    }
}

TEST(File, SystemErrorsBecomeCauses) {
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
        {EDQUOT, CFileException::diskFull},
        {EXDEV, CFileException::genericException},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileException::CauseFromErrno(c.error), c.cause) << c.error;
    }
    EXPECT_EQ(CFileException(CFileException::genericException).GetErrorMessage(),
              "An unexpected error occurred while accessing an unnamed file.");
}

}  // namespace
