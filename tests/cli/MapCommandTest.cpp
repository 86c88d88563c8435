// quorvane-cli map: the SVG picture of the disk, read back by an XML parser, and the PNG one,
// read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;
using Bytes = std::vector<std::uint8_t>;

// fontconfig, below cairo's text, keeps what it read of the system's fonts for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

std::string Output(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        out += line;
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return out;
}

// What python3's XML parser finds in the picture: the number of cells, the sectors of each state
// but "read", a cell's tooltip, and the files-hit lines.
std::string Parsed(const std::string& svg, int sector) {
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "ns = '{http://www.w3.org/2000/svg}'\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "cells = [r for r in root.iter(ns + 'rect') if 'cell' in r.get('class', '').split()]\n"
        "print('cells', len(cells))\n"
        "for state in ('unreadable', 'not-tried'):\n"
        "    print(state, *[c.get('data-sector') for c in cells if state in c.get('class')])\n"
        "print('title', [c.find(ns + 'title').text for c in cells\n"
        "                if c.get('data-sector') == sys.argv[2]][0])\n"
        "for t in root.iter(ns + 'text'):\n"
        "    if t.get('class') == 'hit':\n"
        "        print('hit', t.text)\n";
    std::ofstream("parse.py") << script;
    return Output("python3 parse.py " + svg + " " + std::to_string(sector));
}

// What png_pixels.py reads in a PNG: its width and height, then the colour at the centre of each
// sector's cell, at its top left corner and in the gap right of it.
std::string Pixels(const std::string& png, const std::vector<int>& sectors) {
    std::string points;
    for (const int s : sectors) {
        const int x = 60 + s % 18 * 12;
        const int y = 30 + s / 18 * 12;
        points += " " + std::to_string(x + 5) + "," + std::to_string(y + 5) + " " +
                  std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + 11) + "," +
                  std::to_string(y + 5);
    }
    return Output("python3 " QUORVANE_SOURCE_DIR "/tests/support/png_pixels.py " + png + points);
}

// The pixels darker than mid-grey in a box of the PNG.
int DarkPixels(const std::string& png, int x0, int y0, int x1, int y1) {
    const std::string out = Output("python3 " QUORVANE_SOURCE_DIR "/tests/support/png_pixels.py " +
                                   png + " " + std::to_string(x0) + "," + std::to_string(y0) + "," +
                                   std::to_string(x1) + "," + std::to_string(y1));
    return std::atoi(out.substr(out.find('\n') + 1).c_str());
}

// The SVG's width and height, as png_pixels.py prints a PNG's.
std::string SvgSize(const std::string& svg) {
    return Output(
        "python3 -c \"import sys, xml.etree.ElementTree as E; r = "
        "E.parse(sys.argv[1]).getroot(); print(r.get('width'), r.get('height'))\" " +
        svg);
}

class MapCommand : public testing::Test {
protected:
    MapCommand() {
        auto docs = m_disk.AddDirectory("DOCS");
        m_letter = m_disk.AddFile(docs, "LETTER.TXT", Bytes(3000, 2)).Sector(2);
        m_disk.AddFile("A.TXT", Bytes(10, 1));
        m_disk.AddFile("GONE.TXT", Bytes(1500, 3)).Deleted();
    }
    TempDir m_dir;
    Fat12Builder m_disk;
    int m_letter = 0;
};

TEST_F(MapCommand, DrawsEverySectorWithItsStateAndTheFilesThatBadSectorsHit) {
    SimulatedDrive drive(m_disk.Image());
    drive.FailSector(static_cast<std::uint32_t>(m_letter));
    drive.FailSector(2000);  // free
    const Result r = RunTool({"map", "disk.svg"}, &drive);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DOCS\\LETTER.TXT\t1\n");
    EXPECT_EQ(Parsed("disk.svg", m_letter),
              "cells 2880\n"
              "unreadable " +
                  std::to_string(m_letter) +
                  " 2000\n"
                  "not-tried\n"
                  "title sector " +
                  std::to_string(m_letter) +
                  ": DOCS\\LETTER.TXT (unreadable)\n"
                  "hit DOCS\\LETTER.TXT (1 sector)\n");
    EXPECT_EQ(Parsed("disk.svg", 19), "cells 2880\nunreadable " + std::to_string(m_letter) +
                                          " 2000\nnot-tried\ntitle sector 19: root directory "
                                          "(read)\nhit DOCS\\LETTER.TXT (1 sector)\n");
}

// From a rescue map: its "-" sectors unreadable, its "?" ones not yet read; nothing read.
TEST_F(MapCommand, TakesTheStatesOfARescueMap) {
    SimulatedDrive drive(m_disk.Image());
    std::ofstream("r.map") << "# Mapfile\n0x0 ?\n0x0 0x200 +\n0x200 0x200 -\n0x400 0x167C00 ?\n";
    drive.ClearLog();
    const Result r = RunTool({"map", "disk.svg", "--map", "r.map"}, &drive);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string parsed = Parsed("disk.svg", 1);
    EXPECT_NE(parsed.find("unreadable 1\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("not-tried 2 3 4 "), std::string::npos) << parsed.substr(0, 200);
    EXPECT_NE(parsed.find("title sector 1: FAT, first copy (unreadable)"), std::string::npos);
    // The first FAT copy is no file's.
    EXPECT_EQ(parsed.find("\nhit "), std::string::npos) << parsed;
}

// An empty file owns no cluster, even when its entry names one: the cells stay their real
// owner's. The empty file's entry comes first and names the cluster that the next file takes.
TEST_F(MapCommand, AnEmptyFileClaimsNoCluster) {
    constexpr int kNextCluster = 13;
    m_disk.AddFile("EMPTY.TXT", Bytes()).FirstCluster(kNextCluster);
    const int b = m_disk.AddFile("B.TXT", Bytes(700, 4)).Sector(0);
    ASSERT_EQ(b, Fat12Builder::ClusterSector(kNextCluster));
    SimulatedDrive drive(m_disk.Image());
    const Result r = RunTool({"map", "disk.svg"}, &drive);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string parsed = Parsed("disk.svg", b);
    EXPECT_NE(parsed.find("title sector " + std::to_string(b) + ": B.TXT (read)"),
              std::string::npos)
        << parsed;
}

// A rescue map of another disk's size is not this disk's: refused, and nothing drawn.
TEST_F(MapCommand, RefusesAMapOfAnotherDisk) {
    SimulatedDrive drive(m_disk.Image());
    std::ofstream("r.map") << "# Mapfile\n0x0 +\n0x0 0xB4000 +\n";
    const Result r = RunTool({"map", "disk.svg", "--map", "r.map"}, &drive);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "quorvane-cli: --map: r.map maps 737280 bytes, not the 1474560 of the disk: it is "
              "not a map of the disk in drive A:\n");
    EXPECT_FALSE(std::ifstream("disk.svg").good());
}

// The PNG is the SVG's picture: its size, each cell's colour (the region's, or the unreadable
// red over it), and the files-hit list drawn in text below the grid.
TEST_F(MapCommand, DrawsThePngAsTheSvgIsDrawn) {
    SimulatedDrive drive(m_disk.Image());
    drive.FailSector(static_cast<std::uint32_t>(m_letter));
    drive.FailSector(2000);
    const Result r = RunTool({"map", "disk.PNG"}, &drive);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DOCS\\LETTER.TXT\t1\n");
    ASSERT_EQ(RunTool({"map", "disk.svg"}, &drive).status, 0);
    const std::string size = SvgSize("disk.svg");
    // Each sector's cell at its centre and its corner, and the gap after it: the cells stand a
    // pixel apart, on white.
    EXPECT_EQ(Pixels("disk.PNG", {m_letter, m_letter + 1, 2000, 0, 19, 2001}),
              size +
                  "#e31a1c\n#e31a1c\n#ffffff\n"    // the letter's unreadable sector
                  "#ff7f00\n#ff7f00\n#ffffff\n"    // the letter's next sector, read
                  "#e31a1c\n#e31a1c\n#ffffff\n"    // unreadable and free
                  "#6a3d9a\n#6a3d9a\n#ffffff\n"    // the boot sector
                  "#33a02c\n#33a02c\n#ffffff\n"    // the root directory
                  "#eeeeee\n#eeeeee\n#ffffff\n");  // free
    const int gridBottom = 30 + 160 * 12;
    // The two lines below the grid: its heading and the letter's line.
    EXPECT_GT(DarkPixels("disk.PNG", 4, gridBottom + 13, 200, gridBottom + 27), 30);
    EXPECT_GT(DarkPixels("disk.PNG", 14, gridBottom + 29, 200, gridBottom + 43), 30);
    EXPECT_EQ(DarkPixels("disk.PNG", 0, gridBottom + 45, 300, gridBottom + 72), 0);
}

// A name beyond ASCII (and a byte that no character of the code page has) is drawn as the
// terminal shows it.
TEST_F(MapCommand, DrawsANameBeyondAsciiInThePng) {
    const int sector = m_disk.AddFile("CAF\x82\x81.TXT", Bytes(100, 4)).Sector(0);
    SimulatedDrive drive(m_disk.Image());
    drive.FailSector(static_cast<std::uint32_t>(sector));
    const Result r = RunTool({"map", "disk.png"}, &drive);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 3), "CAF") << r.out;
    const int gridBottom = 30 + 160 * 12;
    EXPECT_GT(DarkPixels("disk.png", 14, gridBottom + 29, 200, gridBottom + 43), 30);
}

// A rescue map's sectors not yet read show white in a dashed grey frame.
TEST_F(MapCommand, DrawsTheSectorsNotYetReadInThePng) {
    SimulatedDrive drive(m_disk.Image());
    std::ofstream("r.map") << "# Mapfile\n0x0 ?\n0x0 0x200 +\n0x200 0x200 -\n0x400 0x167C00 ?\n";
    const Result r = RunTool({"map", "disk.png", "--map", "r.map"}, &drive);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pixels = Pixels("disk.png", {0, 1, 2});
    EXPECT_EQ(pixels.substr(pixels.find('\n') + 1),
              "#6a3d9a\n#6a3d9a\n#ffffff\n#e31a1c\n#e31a1c\n#ffffff\n#ffffff\n#999999\n#ffffff\n");
}

}  // namespace
