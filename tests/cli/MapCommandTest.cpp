// quorvane-cli map: the SVG picture of the disk, read back by an XML parser.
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
    const std::string command = "python3 parse.py " + svg + " " + std::to_string(sector) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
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

}  // namespace
