/*
 * Checks how the text of a ddrescue map becomes the set of unreadable 512-byte sectors of a 1.44
 * MB floppy. Tables of texts go straight to ParseBadSectorMap, which needs no file; the later
 * tests put maps on disk to reach what ReadBadSectorMap adds, such as refusing anything but a
 * regular file of bounded size. A result either has ok set, an empty error and the sectors, or ok
 * clear, a message and no sectors.
 */
#include "platform/drive/BadSectorMap.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

using Sectors = std::set<std::uint32_t>;

// A map as ddrescue writes it, with the given data lines.
std::string Mapfile(const std::string& lines) {
    // The status line has to stand before the data lines, because the first line that is neither
    // blank nor a comment is read as position and status, not as an area.
    return "# Mapfile. Created by GNU ddrescue version 1.27\n"
           "# Command line: ddrescue /dev/fd0 floppy.img floppy.map\n"
           "# Start time:   2024-01-01 10:00:00\n"
           "# current_pos  current_status  current_pass\n"
           "0x00001200     +               1\n"
           "#      pos        size  status\n" +
           lines;
}

// Both ends are included, so Range(2, 2879) is all but the first two of the 2880 sectors.
Sectors Range(std::uint32_t first, std::uint32_t last) {
    Sectors s;
    for (std::uint32_t i = first; i <= last; ++i) {
        s.insert(i);
    }
    return s;
}

TEST(BadSectorMap, GoodMaps) {
    // Positions and sizes are bytes, and a sector is unreadable as soon as an unfinished area
    // touches it: 2 bytes at 0x3FF are bytes 1023 and 1024, in sectors 1 and 2. Octal 010000 is
    // 4096, hence sector 8. Sectors that no line covers count as unreadable too, so 0x400 finished
    // bytes leave 2 to 2879. Areas from 0x168000 on, which is 2880 * 512, add nothing.
    struct Case {
        const char* what;
        std::string text;
        Sectors unreadable;
    } cases[] = {
        {"all finished", Mapfile("0x00000000  0x00168000  +\n"), {}},
        {"one bad sector",
         Mapfile("0x00000000  0x00000600  +\n0x00000600  0x00000200  -\n"
                 "0x00000800  0x00167800  +\n"),
         {3}},
        {"every status but finished",
         Mapfile("0x0 0x200 ?\n0x200 0x200 *\n0x400 0x200 /\n0x600 0x200 -\n"
                 "0x800 0x167800 +\n"),
         {0, 1, 2, 3}},
        {"an area across a sector boundary", Mapfile("0 0x168000 +\n0x3FF 2 *\n"), {1, 2}},
        {"decimal and octal", Mapfile("0 1474560 +\n1024 512 /\n010000 01000 -\n"), {2, 8}},
        {"the rest is not tried", Mapfile("0x0 0x400 +\n"), Range(2, 2879)},
        {"nothing but the status line", "0 ?\n", Range(0, 2879)},
        {"beyond the disk", Mapfile("0 0x168000 +\n0x168000 0x1000 -\n0x16FFFF 0x10 ?\n"), {}},
        {"the last sector", Mapfile("0 0x167E00 +\n0x167E00 0x200 -\n"), {2879}},
        {"an empty area", Mapfile("0 0x168000 +\n0x400 0 -\n"), {}},
        {"a bad area inside a good one", Mapfile("0 0x168000 +\n0x1000 0x400 -\n"), {8, 9}},
        {"blank lines, indented comments, CRLF",
         "\r\n  # comment\r\n0x0 + 3\r\n\r\n\t0x0\t0x168000\t+\r\n0x200 0x200 -\r\n",
         {1}},
        {"no pass on the status line", "0x1000 /\n0 0x168000 +\n", {}},
        {"filling", "0 F 2\n0 0x168000 +\n", {}},
    };
    for (const Case& c : cases) {
        const drive::BadSectorMap map = drive::ParseBadSectorMap(c.text, "m.map");
        ASSERT_TRUE(map.ok) << c.what << ": " << map.error;
        EXPECT_EQ(map.unreadable, c.unreadable) << c.what;
        EXPECT_TRUE(map.error.empty()) << c.what;
    }
}

TEST(BadSectorMap, BadMapsNameTheLine) {
    const std::string status = "0 +\n";
    // Comment lines count towards the line number. Numbers take no sign, and 08 fails because a
    // leading 0 makes it octal. 0x10000000000000000 is 2^64 and does not fit in 64 bits, whereas
    // 0x7FFFFFFFFFFFFFFF is a good position whose one-byte area would end at 2^63. The lengths 10
    // and 4 given to std::string keep the NUL inside the text.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "bad-sector map m.map: no status line"},
        {"# only\n\n# comments\n", "bad-sector map m.map: no status line"},
        {"0x0\n",
         "bad-sector map m.map, line 1: expected \"current_pos current_status [current_pass]\""},
        {"0 + 1 9\n",
         "bad-sector map m.map, line 1: expected \"current_pos current_status [current_pass]\""},
        {"# c\n0x0 X\n", "bad-sector map m.map, line 2: bad status \"X\""},
        {"zz +\n", "bad-sector map m.map, line 1: bad position \"zz\""},
        {"0 + 0\n", "bad-sector map m.map, line 1: bad pass \"0\""},
        {"0 + x\n", "bad-sector map m.map, line 1: bad pass \"x\""},
        {status + "0 0x200\n", "bad-sector map m.map, line 2: expected \"pos size status\""},
        {status + "0 0x200 + extra\n",
         "bad-sector map m.map, line 2: expected \"pos size status\""},
        {status + "# c\n0x 0x200 +\n", "bad-sector map m.map, line 3: bad position \"0x\""},
        {status + "08 0x200 +\n", "bad-sector map m.map, line 2: bad position \"08\""},
        {status + "-1 0x200 +\n", "bad-sector map m.map, line 2: bad position \"-1\""},
        {status + "+1 0x200 +\n", "bad-sector map m.map, line 2: bad position \"+1\""},
        {status + "0 -5 +\n", "bad-sector map m.map, line 2: bad size \"-5\""},
        {status + "0 1e3 +\n", "bad-sector map m.map, line 2: bad size \"1e3\""},
        {status + "0 0x200 F\n", "bad-sector map m.map, line 2: bad status \"F\""},
        {status + "0 0x200 ++\n", "bad-sector map m.map, line 2: bad status \"++\""},
        {status + std::string("0 0x200 \0\n", 10),
         "bad-sector map m.map, line 2: bad status \"" + std::string(1, '\0') + "\""},
        {std::string("0 \0\n", 4),
         "bad-sector map m.map, line 1: bad status \"" + std::string(1, '\0') + "\""},
        {status + "0x10000000000000000 1 +\n",
         "bad-sector map m.map, line 2: bad position \"0x10000000000000000\""},
        {status + "0x7FFFFFFFFFFFFFFF 1 +\n",
         "bad-sector map m.map, line 2: the area ends beyond the largest position"},
        {status + "0 0x168000 +\n0x200 0x200 -\n0x400 size -\n",
         "bad-sector map m.map, line 4: bad size \"size\""},
    };
    for (const Case& c : cases) {
        const drive::BadSectorMap map = drive::ParseBadSectorMap(c.text, "m.map");
        EXPECT_FALSE(map.ok) << c.text;
        EXPECT_EQ(map.error, c.error) << c.text;
        // In the last case a good line marks sector 1 as bad before the broken line comes, so this
        // shows that sectors gathered before an error are dropped and not handed out as a partial
        // map.
        EXPECT_TRUE(map.unreadable.empty()) << c.text;
    }
}

TEST(BadSectorMap, ReadsAFile) {
    TempDir dir;
    {
        // The inner block closes the stream, which flushes it, before the map is read back.
        std::ofstream out("floppy.map", std::ios::binary);
        out << Mapfile("0 0x168000 +\n0x2400 0x200 -\n");
    }
    const drive::BadSectorMap map = drive::ReadBadSectorMap("floppy.map");
    ASSERT_TRUE(map.ok) << map.error;
    // 0x2400 is 9216, and 9216 / 512 is sector 18.
    EXPECT_EQ(map.unreadable, (Sectors{18}));

    {
        std::ofstream out("broken.map", std::ios::binary);
        out << "0 +\n0 1\n";
    }
    EXPECT_EQ(drive::ReadBadSectorMap("broken.map").error,
              "bad-sector map broken.map, line 2: expected \"pos size status\"");
}

TEST(BadSectorMap, AFileThatCannotBeReadIsNamed) {
    TempDir dir;
    EXPECT_EQ(drive::ReadBadSectorMap("missing.map").error,
              "bad-sector map missing.map: No such file or directory");
    EXPECT_EQ(drive::ReadBadSectorMap(dir.Path().string()).error,
              "bad-sector map " + dir.Path().string() + " is not a regular file");
    EXPECT_FALSE(drive::ReadBadSectorMap("missing.map").ok);
}

#ifndef _WIN32  // FIFOs and /dev/zero are POSIX's
// A map that never ends (a device), one that blocks (a FIFO nobody writes to) and one too large
// for any floppy are refused at once, without reading them whole.
TEST(BadSectorMap, OnlyARegularFileOfASaneSizeIsRead) {
    TempDir dir;
    // Opening a FIFO for reading normally waits for a writer, so a reader that simply opened it
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo("pipe.map", 0600), 0);
    for (const std::string path : {"/dev/zero", "pipe.map"}) {
        const drive::BadSectorMap map = drive::ReadBadSectorMap(path);
        EXPECT_FALSE(map.ok) << path;
        EXPECT_EQ(map.error, "bad-sector map " + path + " is not a regular file");
    }

    // The largest map read: a map whose status changes at every sector, padded with comments
    // up to the bound, still reads.
    std::string text = Mapfile("");
    // Good and bad sectors alternate; the odd ones, 1440 of the 2880, are bad.
    for (std::uint32_t s = 0; s < 2880; ++s) {
        text += std::to_string(s * 512) + " 512 " + (s % 2 == 0 ? "+" : "-") + "\n";
    }
    const std::string comment = "# padding\n";
    // Adds whole comments of 10 bytes while they fit. The 9 bytes at most that remain become line
    // feeds, which read as blank lines, so the text lands exactly on the bound and one more byte
    // is too many.
    while (text.size() + comment.size() <= drive::kMaxMapBytes) {
        text += comment;
    }
    text.append(drive::kMaxMapBytes - text.size(), '\n');
    ASSERT_EQ(text.size(), drive::kMaxMapBytes);
    std::ofstream("largest.map", std::ios::binary) << text;
    const drive::BadSectorMap largest = drive::ReadBadSectorMap("largest.map");
    ASSERT_TRUE(largest.ok) << largest.error;
    EXPECT_EQ(largest.unreadable.size(), 1440u);

    std::ofstream("huge.map", std::ios::binary) << text << "#";
    EXPECT_EQ(drive::ReadBadSectorMap("huge.map").error,
              "bad-sector map huge.map is larger than 1048576 bytes, far more than the map of a "
              "1.44 MB floppy can hold");
}
#endif

}  // namespace
