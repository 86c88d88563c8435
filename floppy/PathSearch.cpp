#include "floppy/PathSearch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "floppy/CopyReport.h"
#include "floppy/DirectoryChain.h"
#include "floppy/LongName.h"

namespace fat12 {
namespace {

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kExtensionBytes = 3;

PathSearch Ended(PathSearch::Result result) {
    PathSearch ended;
    ended.result = result;
    return ended;
}

// Pads but does not cut: a longer text comes back whole, so the caller checks or cuts the length
// first.
CString Filled(CString text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// True when the component gives the 11 bytes sought for it whole, filling spaces aside: not a
// directory's first 8 characters or a file's first two parts only.
bool GivesWholeName(const CString& component, const CString& sought) {
    return TrimmedName(component) ==
           TrimmedName(sought.substr(0, kNameBytes) + "." + sought.substr(kNameBytes));
}

constexpr BYTE kAttrVolumeLabel = 0x08;

// The long names that a directory's entries have, by the offset of each entry: the entries that
// the listings show, up to the directory's end; no label, and not "." or "..", which a long name
// placed before them must not make a way back into the same folder.
std::map<std::size_t, std::u16string> LongNamesOf(const CSectorBuffer& directory, LongNames kinds) {
    std::map<std::size_t, std::u16string> names;
    LongNameCollector live;
    DeletedLongNameCollector deleted;
    for (std::size_t offset = 0; offset + DirEntry::kSize <= directory.Size();
         offset += DirEntry::kSize) {
        const DirEntry entry = DirEntry::Read(directory.Data() + offset);
        if (entry.First() == DirEntry::kNeverUsed) {
            break;
        }
        const bool shown =
            entry.attribute == DirEntry::kAttrLongName ||
            ((entry.attribute & kAttrVolumeLabel) == 0 && entry.First() != DirEntry::kDot);
        if (!shown) {
            continue;
        }
        live.Feed(entry);
        deleted.Feed(entry);
        std::optional<std::u16string> name;
        if (entry.First() != DirEntry::kDeleted) {
            name = live.CharsFor(entry);
        } else if (kinds == LongNames::AndDeleted) {
            name = deleted.CharsFor(entry);
        }
        if (name && entry.attribute != DirEntry::kAttrLongName) {
            names.emplace(offset, std::move(*name));
        }
    }
    return names;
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

// The dot alone decides, so ".." counts as a file component too, and SoughtName refuses it because
// it has no parts.
bool IsFileComponent(const CString& component) {
    return component.find('.') != CString::npos;
}

std::optional<CString> SoughtName(const CString& component) {
    if (!IsFileComponent(component)) {
        // A longer directory name is cut, not refused: LONGDIRNAME is sought as LONGDIRN and three
        // spaces.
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

namespace {

// The folder whose 8 name bytes are those sought, whatever its extension: a listing gives a
// folder by its name alone (MY~1 for MY~1.FOL).
std::optional<std::size_t> FindFolderByName(const CSectorBuffer& directory, const CString& sought) {
    const std::size_t entry = DirEntry::kSize;
    for (std::size_t offset = 0; offset + entry <= directory.Size(); offset += entry) {
        const DirEntry candidate = DirEntry::Read(directory.Data() + offset);
        if (candidate.IsDirectory() && candidate.attribute != DirEntry::kAttrLongName &&
            candidate.Name() == sought.substr(0, kNameBytes)) {
            return offset;
        }
    }
    return std::nullopt;
}

}  // namespace

PathSearch FindByPath(CSectorAccess& access, const CString& path, NameMark mark,
                      LongNames longNames) {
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
    for (std::size_t at = 0; at < components.size(); ++at) {
        const CString& component = components[at];
        const bool last = at + 1 == components.size();
        bool isFile = IsFileComponent(component);
        std::optional<CString> sought = SoughtName(component);
        if (!sought && longNames == LongNames::No) {
            return Ended(Result::BadFormat);
        }
        const bool wholeName = sought && GivesWholeName(component, *sought);
        if (sought && isFile && mark == NameMark::DeletedAtHead && component == head) {
            (*sought)[0] = static_cast<char>(DirEntry::kDeleted);
        }
        std::unique_ptr<CSectorBuffer> buffer;
        ChainEnd end = ChainEnd::Whole;
        bool guessed = false;
        bool inDeletedFolder = false;
        if (!entered) {
            buffer = access.ReadSectors(RootDirectory(layout), layout.RootDirSectors(), false);
        } else {
            const auto name = entered->name;
            const bool deleted =
                std::find(name.begin(), name.end(), DirEntry::kDeleted) != name.end();
            inDeletedFolder = deleted;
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
        std::optional<std::size_t> byShortName =
            sought ? FindEntry(*buffer, *sought) : std::nullopt;
        if (!byShortName && sought && !isFile) {
            byShortName = FindFolderByName(*buffer, *sought);
        }
        bool found = byShortName.has_value();
        std::size_t offset = byShortName.value_or(0);
        // The file sought for undeletion is a deleted one: a live file's long name (a file saved
        // again under the name of one deleted) names none, but a live folder leads on, and inside
        // a deleted folder every entry is a deleted one.
        const auto eligible = [&](std::size_t at) {
            if (longNames != LongNames::AndDeleted || !last || inDeletedFolder) {
                return true;
            }
            const DirEntry candidate = DirEntry::Read(buffer->Data() + at);
            return candidate.First() == DirEntry::kDeleted || candidate.IsDirectory();
        };
        std::map<std::size_t, std::u16string> named;
        // The component is the long name of the entry found, whose attribute then says what it
        // is.
        bool byLongName = false;
        if (longNames != LongNames::No) {
            named = LongNamesOf(*buffer, longNames);
            if (!(found && offset % DirEntry::kSize == 0 && wholeName)) {
                const auto longNamed =
                    std::find_if(named.begin(), named.end(), [&](const auto& name) {
                        return eligible(name.first) && NamesLongName(component, name.second);
                    });
                if (longNamed != named.end()) {
                    found = true;
                    offset = longNamed->first;
                }
            }
            const auto name = named.find(offset);
            byLongName = found && name != named.end() && NamesLongName(component, name->second);
        }
        if (!found) {
            // A file component that is no 8.3 name and no long name either.
            if (!sought) {
                return Ended(Result::BadFormat);
            }
            PathSearch notFound = Ended(Result::NotFound);
            notFound.unreadSectors = buffer->UnreadCount();
            notFound.directoryCut = end != ChainEnd::Whole || guessed;
            return notFound;
        }
        const DirEntry entry = DirEntry::Read(buffer->Data() + offset);
        if (byLongName) {
            isFile = !entry.IsDirectory();
            // A file named by its long name ends the path: a path that goes on through it names
            // nothing (by 8.3 names, the first component with a dot is the file, as always).
            if (isFile && !last) {
                PathSearch notFound = Ended(Result::NotFound);
                notFound.unreadSectors = buffer->UnreadCount();
                return notFound;
            }
        }
        // A folder is never copied out as a file, whatever dot its name holds.
        if (entry.IsDirectory()) {
            isFile = false;
        }
        if (isFile) {
            PathSearch file = Ended(Result::Found);
            file.entry = entry;
            file.fileName = component;
            if (const auto name = named.find(offset); name != named.end()) {
                file.longName = LongNameBytes(name->second);
            }
            file.byLongName = byLongName;
            if (byLongName) {
                file.fileName = *file.longName;
            }
            return file;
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
