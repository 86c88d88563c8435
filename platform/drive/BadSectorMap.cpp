/*
 * Turns the text of a ddrescue map into one state per disk sector, and such states back into text.
 * ReadBadSectorMap loads a file up to a size limit and hands it to ParseBadSectorMap, where a
 * Parser collects marks from every area line and settles each sector only after the last one.
 * Failures come back as a message in the result's error field. In the other direction
 * FormatBadSectorMap builds a string of states, and FormatSectorStates joins equal neighbours into
 * areas. The caller supplies the disk's sector count; the map's own reach is reported separately
 * as the extent.
 */
#include "platform/drive/BadSectorMap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/drive/Drive.h"
#include "platform/system/File.h"

namespace drive {
namespace {

// Map positions are 64-bit byte offsets.
constexpr std::int64_t kMapSectorBytes = kSectorBytes;

// A line split at blanks.
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field) {
        fields.push_back(field);
    }
    return fields;
}

// A non-negative number as ddrescue writes and reads them: hexadecimal with 0x, octal with a
// leading 0, decimal otherwise.
std::optional<std::int64_t> Number(const std::string& text) {
    // Signs are refused here because strtoll would accept them. Base 0 picks the notation, so
    // 0x200 is 512 and 010 is 8, while 08 fails because parsing stops before the 8. A value too
    // large sets errno, which is why it is cleared first.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

bool IsOneOf(const std::string& s, std::string_view statuses) {
    return s.size() == 1 && statuses.find(s[0]) != std::string_view::npos;
}

bool IsBlockStatus(const std::string& s) {
    return IsOneOf(s, "?*/-+");
}

// The statuses of the pass in progress, including filling and generating.
bool IsCurrentStatus(const std::string& s) {
    return IsOneOf(s, "?*/-FG+");
}

// Holds the marks for one map text. The flags and the extent only ever grow, so each text needs a
// Parser of its own. Areas may come in any order and may overlap, since no sector is decided until
// all lines are in.
class Parser {
public:
    Parser(const std::string& name, std::uint32_t sectors)
        : m_name(name),
          m_sectors(sectors),
          m_good(sectors, false),
          m_bad(sectors, false),
          m_failed(sectors, false) {}

    BadSectorMap Parse(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        bool statusSeen = false;
        int lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const std::vector<std::string> fields = Fields(line);
            if (fields.empty() || fields[0][0] == '#') {
                continue;
            }
            // The first line that is neither blank nor a comment must be the status line; all
            // later ones are areas. Skipped lines still count in lineNumber, so a message points
            // at the real line of the file.
            const std::string why = statusSeen ? DataLine(fields) : StatusLine(fields);
            if (!why.empty()) {
                return Failure("bad-sector map " + m_name + ", line " + std::to_string(lineNumber) +
                               ": " + why);
            }
            statusSeen = true;
        }
        if (!statusSeen) {
            return Failure("bad-sector map " + m_name + ": no status line");
        }
        BadSectorMap map;
        map.ok = true;
        map.extent = m_extent;
        map.states.assign(static_cast<std::size_t>(m_sectors), kNotTried);
        for (std::int64_t s = 0; s < m_sectors; ++s) {
            const auto i = static_cast<std::size_t>(s);
            // The more doubtful mark wins. A sector touched by both a "+" and a "*" area goes into
            // unreadable with the state kNotTried, as does one that no area covers. A "-" mark
            // makes it kUnreadable whatever else touches it.
            if (!m_good[i] || m_bad[i] || m_failed[i]) {
                map.unreadable.insert(static_cast<std::uint32_t>(s));
            }
            map.states[i] = m_failed[i] ? kUnreadable : m_good[i] && !m_bad[i] ? kRead : kNotTried;
        }
        return map;
    }

private:
    // Only checks the form: the position, status and pass do not influence the resulting map.
    static std::string StatusLine(const std::vector<std::string>& fields) {
        if (fields.size() < 2 || fields.size() > 3) {
            return "expected \"current_pos current_status [current_pass]\"";
        }
        if (!Number(fields[0])) {
            return "bad position \"" + fields[0] + "\"";
        }
        if (!IsCurrentStatus(fields[1])) {
            return "bad status \"" + fields[1] + "\"";
        }
        if (fields.size() == 3) {
            const auto pass = Number(fields[2]);
            if (!pass || *pass < 1) {
                return "bad pass \"" + fields[2] + "\"";
            }
        }
        return {};
    }

    std::string DataLine(const std::vector<std::string>& fields) {
        if (fields.size() != 3) {
            return "expected \"pos size status\"";
        }
        const auto pos = Number(fields[0]);
        if (!pos) {
            return "bad position \"" + fields[0] + "\"";
        }
        const auto size = Number(fields[1]);
        if (!size) {
            return "bad size \"" + fields[1] + "\"";
        }
        // Written as a subtraction so that the test itself cannot overflow; it makes pos + size
        // valid here and in Mark.
        if (*size > std::numeric_limits<std::int64_t>::max() - *pos) {
            return "the area ends beyond the largest position";
        }
        if (!IsBlockStatus(fields[2])) {
            return "bad status \"" + fields[2] + "\"";
        }
        Mark(*pos, *size, fields[2][0]);
        // The extent also counts areas past the disk's end, which Mark drops, so a map of a larger
        // disk can be told apart.
        m_extent = std::max(m_extent, static_cast<std::uint64_t>(*pos + *size));
        return {};
    }

    // Marks every sector of the disk that the area [pos, pos + size) overlaps.
    void Mark(std::int64_t pos, std::int64_t size, char status) {
        // An empty area must leave early, as pos + size - 1 would name the byte before it.
        if (size == 0 || pos >= m_sectors * kMapSectorBytes) {
            return;
        }
        const std::int64_t first = pos / kMapSectorBytes;
        // The last byte decides the last sector: position 768 with size 512 ends at byte 1279, so
        // sectors 1 and 2 are marked. The bound keeps the index inside the flag vectors.
        const std::int64_t last = std::min((pos + size - 1) / kMapSectorBytes, m_sectors - 1);
        for (std::int64_t s = first; s <= last; ++s) {
            const auto i = static_cast<std::size_t>(s);
            (status == kRead ? m_good : m_bad)[i] = true;
            if (status == kUnreadable) {
                m_failed[i] = true;
            }
        }
    }

    static BadSectorMap Failure(std::string error) {
        BadSectorMap map;
        map.error = std::move(error);
        return map;
    }

    std::string m_name;
    std::int64_t m_sectors;
    std::vector<bool> m_good;
    std::vector<bool> m_bad;
    std::vector<bool> m_failed;  // a "-" area
    std::uint64_t m_extent = 0;
};

}  // namespace

BadSectorMap ParseBadSectorMap(const std::string& text, const std::string& name,
                               std::uint32_t sectors) {
    return Parser(name, sectors).Parse(text);
}

BadSectorMap ReadBadSectorMap(const std::string& path, std::uint32_t sectors) {
    BadSectorMap failed;
    const std::string notRegular = "bad-sector map " + path + " is not a regular file";
    if (sys::NotPlainBeforeOpen(path)) {
        failed.error = notRegular;
        return failed;
    }
    // kNoWait: a FIFO named as the map must not hold the program up before it is refused.
    const int fd = sys::Open(path, sys::kRead | sys::kNoWait);
    if (fd < 0) {
        failed.error = "bad-sector map " + path + ": " + std::strerror(errno);
        return failed;
    }
    // Asked again of the open descriptor, because the path may have come to name something else
    // since the first check.
    if (sys::KindOf(fd) != sys::Kind::File) {
        sys::Close(fd);
        failed.error = notRegular;
        return failed;
    }
    std::string text;
    char chunk[4096];
    bool ok = true;
    int error = 0;
    // Read up to one byte past the bound: a file may grow after it was looked at.
    while (text.size() <= kMaxMapBytes) {
        const std::ptrdiff_t got = sys::Read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            ok = got == 0;
            // Saved before sys::Close, which may change errno.
            error = errno;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    sys::Close(fd);
    if (!ok) {
        failed.error = "bad-sector map " + path + ": " + std::strerror(error);
        return failed;
    }
    // An oversized file is refused whole, since parsing only its beginning would leave later areas
    // out.
    if (text.size() > kMaxMapBytes) {
        failed.error = "bad-sector map " + path + " is larger than " +
                       std::to_string(kMaxMapBytes) +
                       " bytes, far more than the map of a 1.44 MB floppy can hold";
        return failed;
    }
    return ParseBadSectorMap(text, path, sectors);
}

std::string FormatBadSectorMap(const std::set<std::uint32_t>& unreadable, std::uint32_t sectors,
                               const std::string& creator) {
    // Every sector not listed counts as read, so a map made this way has no untried sectors and
    // its status line says finished.
    std::string states(sectors, kRead);
    for (const std::uint32_t s : unreadable) {
        if (s < sectors) {
            states[s] = kUnreadable;
        }
    }
    return FormatSectorStates(states, creator);
}

std::string FormatSectorStates(const std::string& states, const std::string& creator) {
    // The status line: where the pass goes on, or at the disk's start, pass 1 finished ("+").
    const std::size_t next = std::min(states.find(kNotTried), states.size());
    const bool finished = next == states.size();
    char status[64];
    std::snprintf(status, sizeof status, "0x%08X     %c               1\n",
                  finished ? 0u : static_cast<unsigned>(next) * kSectorBytes,
                  finished ? kRead : kNotTried);
    std::string map = "# Mapfile. Created by " + creator +
                      "\n"
                      "# current_pos  current_status  current_pass\n" +
                      status + "#      pos        size  status\n";
    std::size_t first = 0;
    // Runs one step past the last sector so that the final area is written too; the size test
    // comes first to keep states[s] in range. With 512-byte sectors, two read sectors and one
    // unreadable give an area at 0 of size 0x400 and one at 0x400 of size 0x200.
    for (std::size_t s = 1; s <= states.size(); ++s) {
        if (s == states.size() || states[s] != states[first]) {
            char line[64];
            std::snprintf(line, sizeof line, "0x%08X  0x%08X  %c\n",
                          static_cast<unsigned>(first) * kSectorBytes,
                          static_cast<unsigned>(s - first) * kSectorBytes, states[first]);
            map += line;
            first = s;
        }
    }
    return map;
}

}  // namespace drive
