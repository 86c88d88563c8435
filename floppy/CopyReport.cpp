/*
 * Turns the end of a path search into the fields of a copy's report, strips filling spaces from
 * names and paths, and decides whether a copy counts as damaged. TrimmedPath cuts a path at its
 * backslashes and leaves each component to TrimmedName.
 */
#include "floppy/CopyReport.h"

namespace fat12 {

CString TrimmedName(const CString& name) {
    std::vector<CString> parts(1);
    for (char ch : name) {
        if (ch == '.') {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    for (CString& part : parts) {
        // For a part of spaces alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // part is erased.
        part.erase(part.find_last_not_of(' ') + 1);
    }
    // The first part stays even when empty, and so do empty parts in the middle: "A..B" keeps both
    // dots.
    while (parts.size() > 1 && parts.back().empty()) {
        parts.pop_back();
    }
    CString trimmed = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        trimmed += "." + parts[i];
    }
    return trimmed;
}

namespace {

CopyReport::Stop StopOf(PathSearch::Result result) {
    using Result = PathSearch::Result;
    using Stop = CopyReport::Stop;
    switch (result) {
        case Result::Found:
            return Stop::Copied;
        case Result::EmptyPath:
            return Stop::EmptyPath;
        case Result::BadFormat:
            return Stop::BadFormat;
        case Result::DirectoryUnreadable:
        case Result::DriveRefused:
            return Stop::DirectoryUnreadable;
        case Result::NotFound:
            return Stop::NotFound;
    }
    return Stop::NotFound;
}

}  // namespace

void ReportSearchEnd(const PathSearch& search, CopyReport& report) {
    report.stop = StopOf(search.result);
    report.unreadDirectorySectors = search.unreadSectors;
    report.pathEndsInDirectory = search.endsInDirectory;
    report.pathDirectoryCut = search.directoryCut;
}

CString TrimmedPath(const CString& path) {
    CString trimmed;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        trimmed += TrimmedName(path.substr(start, end - start));
        if (end == CString::npos) {
            return trimmed;
        }
        trimmed += '\\';
        start = end + 1;
    }
}

// A report whose copy never started also answers false, since end begins as Size; stop has to be
// looked at first.
bool CopyReport::Damaged() const {
    return !filler.empty() || !guesses.empty() || !badLinks.empty() || end != End::Size;
}

}  // namespace fat12
