#include "floppy/PathSearch.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "floppy/DirectoryChain.h"

namespace fat12 {
namespace {

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kExtensionBytes = 3;

PathSearch Ended(PathSearch::Result result) {
    return {result, DirEntry{}, CString(), 0, false, false};
}

CString Filled(CString text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

}  // namespace

CString UpperCase(CString text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return text;
}

std::vector<CString> Split(const CString& text, char separator) {
    std::vector<CString> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == CString::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

bool IsFileComponent(const CString& component) {
    return component.find('.') != CString::npos;
}

std::optional<CString> SoughtName(const CString& component) {
    if (!IsFileComponent(component)) {
        return Filled(component.substr(0, kNameBytes), kNameBytes) + CString(kExtensionBytes, ' ');
    }
    std::vector<CString> parts = Split(component, '.');
    // A name followed by a dot and nothing else (NOEXT.) is how a file without an extension is
    // typed: DOS writes its extension as three spaces. A component that starts with the dot
    // (.EXT) or is made only of dots has no name.
    if (parts.size() == 1 && component.front() != '.') {
        parts.emplace_back();
    }
    if (parts.size() < 2 || parts[0].size() > kNameBytes || parts[1].size() > kExtensionBytes) {
        return std::nullopt;
    }
    return Filled(parts[0], kNameBytes) + Filled(parts[1], kExtensionBytes);
}

std::optional<std::size_t> FindEntry(const CSectorBuffer& directory, const CString& sought) {
    const BYTE* bytes = directory.Data();
    auto matches = [&](std::size_t offset) {
        return std::equal(sought.begin(), sought.end(), bytes + offset,
                          [](char a, BYTE b) { return static_cast<BYTE>(a) == ShownByte(b); });
    };
    const std::size_t entry = DirEntry::kSize;
    for (std::size_t offset = 0; offset + entry <= directory.Size(); offset += entry) {
        if (matches(offset)) {
            return offset;
        }
    }
    for (std::size_t offset = 0; offset + entry <= directory.Size(); ++offset) {
        if (matches(offset)) {
            return offset;
        }
    }
    return std::nullopt;
}

PathSearch FindByPath(CSectorAccess& access, const CString& path, NameMark mark) {
    using Result = PathSearch::Result;
    const CString upper = UpperCase(path);
    const std::vector<CString> components = Split(upper, '\\');
    if (components.empty()) {
        return Ended(Result::EmptyPath);
    }
    const CString head = upper.substr(0, upper.find('\\'));

    const Layout& layout = access.GetLayout();
    DirectoryReader reader(access);
    std::set<int> read;
    // The directory the next component is sought in: the root, then the entry found last.
    std::optional<DirEntry> entered;
    for (const CString& component : components) {
        const bool isFile = IsFileComponent(component);
        std::optional<CString> sought = SoughtName(component);
        if (!sought) {
            return Ended(Result::BadFormat);
        }
        if (isFile && mark == NameMark::DeletedAtHead && component == head) {
            (*sought)[0] = static_cast<char>(DirEntry::kDeleted);
        }
        std::unique_ptr<CSectorBuffer> buffer;
        ChainEnd end = ChainEnd::Whole;
        bool guessed = false;
        if (!entered) {
            buffer = access.ReadSectors(RootDirectory(layout), layout.RootDirSectors(), false);
        } else {
            const auto name = entered->name;
            const bool deleted =
                std::find(name.begin(), name.end(), DirEntry::kDeleted) != name.end();
            DirectoryClusters clusters =
                reader.Read(entered->firstCluster,
                            deleted ? DirectoryState::Deleted : DirectoryState::Live, read);
            for (const int cluster : clusters.clusters) {
                read.insert(layout.ClusterSector(cluster));
            }
            buffer = std::move(clusters.buffer);
            end = clusters.end;
            guessed = clusters.guessed;
        }
        if (!buffer) {
            return Ended(access.DriveRefusalSaid() ? Result::DriveRefused
                                                   : Result::DirectoryUnreadable);
        }
        const std::optional<std::size_t> offset = FindEntry(*buffer, *sought);
        if (!offset) {
            PathSearch notFound = Ended(Result::NotFound);
            notFound.unreadSectors = buffer->UnreadCount();
            notFound.directoryCut = end != ChainEnd::Whole || guessed;
            return notFound;
        }
        const DirEntry entry = DirEntry::Read(buffer->Data() + *offset);
        if (isFile) {
            return {Result::Found, entry, component, 0, false, false};
        }
        entered = entry;
    }
    PathSearch notFound = Ended(Result::NotFound);
    notFound.endsInDirectory = true;
    return notFound;
}

void ShowSearchFailure(IReporter& reporter, PathSearch::Result result, const SearchTexts& texts) {
    using Result = PathSearch::Result;
    switch (result) {
        case Result::Found:
        case Result::DriveRefused:
            return;
        case Result::EmptyPath:
            reporter.Report(texts.emptyPath, texts.wizardCaption, MB_OK);
            return;
        case Result::BadFormat:
            reporter.Report(texts.badFormat, nullptr, MB_OK);
            return;
        case Result::DirectoryUnreadable:
            reporter.Report(texts.directoryDamaged, texts.errorCaption, MB_OK | MB_ICONEXCLAMATION);
            return;
        case Result::NotFound:
            reporter.Report(texts.notFound, texts.failedCaption, MB_OK | MB_ICONEXCLAMATION);
            return;
    }
}

}  // namespace fat12
