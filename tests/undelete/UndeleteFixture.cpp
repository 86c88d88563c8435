/*
 * Runs an undeletion on drive A: and tells the scripted user which message boxes to answer. Each
 * call makes an undeleter of its own, but the progress bar belongs to the fixture, so its range
 * can still be read afterwards.
 */
#include "tests/undelete/UndeleteFixture.h"

#include <cstring>

Outcome UndeleteTest::Undelete(const CString& path, undelete::Gathering* gathered) {
    CFileUndeleter undeleter(DriveA());
    return undeleter.UndeleteByPath(path, m_progress, nullptr, gathered);
}

void UndeleteTest::ExpectUndeleted() {
    m_user.AnswerBox(texts::kUndeleted, IDOK, "Undeletion Wizard ", MB_OK);
}

void UndeleteTest::ExpectNotFound() {
    m_user.AnswerBox(texts::kNotFound, IDOK, "Undeletion failed !!", MB_OK | MB_ICONEXCLAMATION);
}

void UndeleteTest::ExpectBox(const char* text) {
    // The text is compared by content and decides which caption the box must carry.
    const bool fileError =
        std::strcmp(text, texts::kCannotOpen) == 0 || std::strcmp(text, texts::kCannotWrite) == 0;
    m_user.AnswerBox(text, IDOK, fileError ? "Quorvane Error ..." : "Error undeleting file !!",
                     MB_OK | MB_ICONEXCLAMATION);
}

std::pair<int, int> UndeleteTest::Range() const {
    int lower = -1;
    int upper = -1;
    m_progress.GetRange(lower, upper);
    return {lower, upper};
}

void UndeleteTest::TearDown() {
    if (Inserted()) {
        ExpectOnlyRead();
    }
}

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes) {
    // Rounds up to whole sectors: 513 bytes become 1024, while 512 and 0 stay as they are.
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    return bytes;
}
