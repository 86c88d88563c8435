// quorvane-cli map: a picture of the disk, every sector a cell, each track a row, in the colour
// of what it holds and marked by whether it reads.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "floppy/CopyReport.h"
#include "floppy/DirectoryWalk.h"
#include "floppy/Fat12.h"
#include "floppy/FatTable.h"
#include "floppy/SectorAccess.h"
#include "platform/drive/BadSectorMap.h"
#include "platform/drive/Geometry.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"
#include "recover/RecoverableFiles.h"
#include "undelete/Gathering.h"
#include "undelete/UndeletableFiles.h"

namespace cli {
namespace {

enum class Region { Boot, FirstFat, SecondFat, Root, Directory, File, Deleted, Free };

struct RegionStyle {
    const char* name;
    const char* colour;
};

constexpr RegionStyle kRegions[] = {
    {"boot sector", "#6a3d9a"},
    {"FAT, first copy", "#1f78b4"},
    {"FAT, second copy", "#a6cee3"},
    {"root directory", "#33a02c"},
    {"directory", "#b2df8a"},
    {"file", "#ff7f00"},
    {"deleted file, clusters still free", "#fdbf6f"},
    {"free", "#eeeeee"},
};

// One sector: what it holds, and the path of the file or directory it belongs to (-1: none).
struct Cell {
    Region region = Region::Free;
    int owner = -1;
};

// What the picture shows of a disk.
struct Survey {
    drive::Geometry geometry;
    std::vector<Cell> cells;
    std::vector<std::string> owners;  // paths as a terminal shows them
    std::string states;               // drive::kRead, kUnreadable or kNotTried per sector
};

// Marks the sectors of a cluster as the owner's, where they are free; false when they are not.
bool MarkCluster(Survey& survey, const fat12::Layout& layout, int cluster, Region region,
                 int owner) {
    const int first = layout.ClusterSector(cluster);
    if (survey.cells[static_cast<std::size_t>(first)].region != Region::Free) {
        return false;
    }
    for (int s = first; s < first + layout.sectorsPerCluster; ++s) {
        survey.cells[static_cast<std::size_t>(s)] = {region, owner};
    }
    return true;
}

// Marks the clusters of a chain as the owner's, up to a cluster already marked (a chain that
// runs into another or into itself) or beyond the data area.
void MarkChain(Survey& survey, const fat12::Layout& layout, const fat12::FatTable& fat, int first,
               Region region, int owner) {
    for (int cluster = first;
         cluster >= fat12::kFirstDataCluster && cluster <= layout.LastDataCluster() &&
         MarkCluster(survey, layout, cluster, region, owner);
         cluster = static_cast<int>(fat.NextInChain(cluster))) {
    }
}

// Each sector's state: as the map gives it, or as a read of every track finds it.
std::string States(CSectorAccess& access, const drive::Geometry& geometry) {
    std::string states;
    for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
        for (int head = 0; head < geometry.heads; ++head) {
            const auto track =
                access.ReadSectors(head, 1, cylinder, geometry.sectorsPerTrack, false);
            access.m_bSectorError = false;
            for (int i = 0; i < geometry.sectorsPerTrack; ++i) {
                states += !track               ? drive::kNotTried
                          : track->IsUnread(i) ? drive::kUnreadable
                                               : drive::kRead;
            }
        }
    }
    return states;
}

Survey Look(drive::IDrive& driveA, const std::optional<std::string>& mapStates) {
    CSectorAccess access(driveA, AfxUnownedBoxes());
    const fat12::Layout layout = access.GetLayout();
    Survey survey;
    survey.geometry = layout.geometry;
    survey.cells.resize(static_cast<std::size_t>(survey.geometry.Sectors()));
    const auto region = [&](int first, int count, Region r) {
        for (int s = first; s < first + count; ++s) {
            survey.cells[static_cast<std::size_t>(s)].region = r;
        }
    };
    region(0, layout.reservedSectors, Region::Boot);
    region(layout.FirstFatSector(), layout.fatSectors, Region::FirstFat);
    if (layout.HasSecondFat()) {
        region(layout.SecondFatSector(), layout.fatSectors, Region::SecondFat);
    }
    region(layout.RootDirSector(), layout.RootDirSectors(), Region::Root);
    if (const auto fat = fat12::FatTable::Read(access, fat12::FatTable::SectorFallback::Yes)) {
        WalkRecoverableEntries(access, nullptr, [&](const ListedEntry& listed) {
            const fat12::FileRow row = fat12::RowOf(listed.prefix, listed.entry);
            survey.owners.push_back(ShownPath(fat12::TrimmedPath(row.path), true));
            MarkChain(survey, layout, *fat, listed.entry.firstCluster,
                      listed.entry.IsDirectory() ? Region::Directory : Region::File,
                      static_cast<int>(survey.owners.size()) - 1);
        });
        if (const auto deleted = UndeletableFileEntries(access)) {
            for (const UndeletableFile& file : *deleted) {
                survey.owners.push_back(ShownPath(fat12::TrimmedPath(file.row.path), true) +
                                        " (deleted)");
                const int owner = static_cast<int>(survey.owners.size()) - 1;
                for (const int cluster :
                     undelete::Gather(*fat, file.entry.firstCluster, file.entry.size).clusters) {
                    MarkCluster(survey, layout, cluster, Region::Deleted, owner);
                }
            }
        }
    }
    const auto sectors = static_cast<std::size_t>(survey.geometry.Sectors());
    survey.states = mapStates ? *mapStates : States(access, survey.geometry);
    survey.states.resize(sectors, drive::kNotTried);
    return survey;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// The files and directories that unreadable sectors hit, with how many of their sectors.
std::map<int, int> Hit(const Survey& survey) {
    std::map<int, int> hit;
    for (std::size_t s = 0; s < survey.cells.size(); ++s) {
        if (survey.states[s] == drive::kUnreadable && survey.cells[s].owner >= 0) {
            ++hit[survey.cells[s].owner];
        }
    }
    return hit;
}

constexpr int kCell = 12;
constexpr int kLeft = 60;
constexpr int kTop = 30;

std::string Svg(const Survey& survey, const std::map<int, int>& hit) {
    const drive::Geometry& g = survey.geometry;
    const int gridWidth = g.sectorsPerTrack * kCell;
    const int legendLeft = kLeft + gridWidth + 30;
    const int width = legendLeft + 300;
    const int gridBottom = kTop + g.Tracks() * kCell;
    const int height = gridBottom + 40 + 16 * static_cast<int>(hit.size() + 1);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) +
        "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        "<style>.unreadable{fill:#e31a1c}.not-tried{fill:#ffffff;stroke:#999;"
        "stroke-dasharray:2}</style>\n"
        "<text x=\"" +
        std::to_string(kLeft) + "\" y=\"18\">sectors 1 to " + std::to_string(g.sectorsPerTrack) +
        " of each track (cylinder/head)</text>\n";
    for (int track = 0; track < g.Tracks(); ++track) {
        const int y = kTop + track * kCell;
        if (track % 10 == 0) {
            svg += "<text x=\"4\" y=\"" + std::to_string(y + kCell - 2) + "\">" +
                   std::to_string(track / g.heads) + "/" + std::to_string(track % g.heads) +
                   "</text>\n";
        }
        for (int i = 0; i < g.sectorsPerTrack; ++i) {
            const auto s = static_cast<std::size_t>(track * g.sectorsPerTrack + i);
            const Cell& cell = survey.cells[s];
            const char state = survey.states[s];
            const char* stateName = state == drive::kRead         ? "read"
                                    : state == drive::kUnreadable ? "unreadable"
                                                                  : "not-tried";
            const RegionStyle& style = kRegions[static_cast<int>(cell.region)];
            const std::string what = cell.owner >= 0
                                         ? survey.owners[static_cast<std::size_t>(cell.owner)]
                                         : std::string(style.name);
            svg += "<rect class=\"cell " + std::string(stateName) + "\" data-sector=\"" +
                   std::to_string(s) + "\" x=\"" + std::to_string(kLeft + i * kCell) + "\" y=\"" +
                   std::to_string(y) + "\" width=\"" + std::to_string(kCell - 1) + "\" height=\"" +
                   std::to_string(kCell - 1) + "\" fill=\"" + style.colour + "\"><title>sector " +
                   std::to_string(s) + ": " + Escaped(what) + " (" + stateName +
                   ")</title></rect>\n";
        }
    }
    int y = kTop;
    for (const RegionStyle& style : kRegions) {
        svg += "<rect x=\"" + std::to_string(legendLeft) + "\" y=\"" + std::to_string(y) +
               "\" width=\"11\" height=\"11\" fill=\"" + style.colour + "\"/><text x=\"" +
               std::to_string(legendLeft + 16) + "\" y=\"" + std::to_string(y + 10) + "\">" +
               style.name + "</text>\n";
        y += 16;
    }
    for (const auto& [cls, name] : {std::pair{"unreadable", "unreadable"},
                                    std::pair{"not-tried", "not yet read (rescue map)"}}) {
        svg += "<rect class=\"" + std::string(cls) + "\" x=\"" + std::to_string(legendLeft) +
               "\" y=\"" + std::to_string(y) + "\" width=\"11\" height=\"11\"/><text x=\"" +
               std::to_string(legendLeft + 16) + "\" y=\"" + std::to_string(y + 10) + "\">" + name +
               "</text>\n";
        y += 16;
    }
    y = gridBottom + 24;
    svg += "<text x=\"4\" y=\"" + std::to_string(y) + "\">" +
           (hit.empty() ? std::string("no file is hit by an unreadable sector")
                        : std::string("files hit by unreadable sectors:")) +
           "</text>\n";
    for (const auto& [owner, sectors] : hit) {
        y += 16;
        svg += "<text class=\"hit\" x=\"14\" y=\"" + std::to_string(y) + "\">" +
               Escaped(survey.owners[static_cast<std::size_t>(owner)]) + " (" +
               std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors") + ")</text>\n";
    }
    return svg + "</svg>\n";
}

struct MapValues {
    std::string out;      // OUT.svg, as the system spells it
    std::string mapFile;  // --map MAPFILE
};

int DrawMap(const MapValues& values, const Run& run) {
    std::optional<std::string> states;
    if (!values.mapFile.empty()) {
        const drive::BadSectorMap map = drive::ReadBadSectorMap(values.mapFile);
        if (!map.ok) {
            Note(run.streams, "--map: " + map.error);
            return kExitUsage;
        }
        states = map.states;
    }
    const Survey survey = Look(run.driveA, states);
    const std::map<int, int> hit = Hit(survey);
    const std::string svg = Svg(survey, hit);
    try {
        CFile file;
        CFileException error;
        if (!file.Open(SystemPathToText(values.out),
                       CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
            error.ReportError();
            return kExitFailed;
        }
        file.Write(svg.data(), static_cast<UINT>(svg.size()));
        file.Close();
    } catch (CFileException& e) {
        e.ReportError();
        return kExitFailed;
    }
    for (const auto& [owner, sectors] : hit) {
        run.streams.out << survey.owners[static_cast<std::size_t>(owner)] << '\t' << sectors
                        << '\n';
    }
    run.streams.out.flush();
    return kExitSucceeded;
}

}  // namespace

std::vector<Command> AddMapCommands(CLI::App& app) {
    const auto values = std::make_shared<MapValues>();
    CLI::App* map = app.add_subcommand("map", "draw the disk's sectors into OUT.svg");
    map->add_option("OUT", values->out, "the SVG file")->required();
    map->add_option("--map", values->mapFile,
                    "the sectors' states from MAPFILE (a rescue map) instead of a read")
        ->type_name("MAPFILE");
    return {Command{map, "list", nullptr,
                    [values](const Run& run) { return DrawMap(*values, run); },
                    [values] {
                        std::vector<NamedFile> files{
                            {"map " + values->out, values->out, NamedFile::Role::Output}};
                        if (!values->mapFile.empty()) {
                            files.push_back({"--map " + values->mapFile, values->mapFile,
                                             NamedFile::Role::Input});
                        }
                        return files;
                    }}};
}

}  // namespace cli
