// quorvane-cli map: a picture of the disk, every sector a cell, each track a row, in the colour
// of what it holds and marked by whether it reads; written as SVG, or as PNG through the
// system's library for it.
#include <CLI/CLI.hpp>
#include <cctype>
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
#include "cli/PngCanvas.h"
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

Survey Look(const Run& run, const std::optional<std::string>& mapStates) {
    CSectorAccess access(run.driveA, AfxUnownedBoxes());
    access.SetDiskLayout(run.layout);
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
            // An empty file owns no cluster, whatever its entry's first cluster says.
            if (!listed.entry.IsDirectory() && listed.entry.size == 0) {
                return;
            }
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
constexpr int kBox = kCell - 1;  // a cell's square, a pixel apart from the next
constexpr int kLeft = 60;
constexpr int kTop = 30;

// How a state shows over a region's colour; "read" leaves the colour as it is.
struct StateStyle {
    char state;
    const char* name;
    const char* fill;
    const char* stroke;  // dashed
};

constexpr StateStyle kStates[] = {
    {drive::kRead, "read", nullptr, nullptr},
    {drive::kUnreadable, "unreadable", "#e31a1c", nullptr},
    {drive::kNotTried, "not-tried", "#ffffff", "#999"},
};

// A state of the map's other than read or unreadable shows as not yet read.
const StateStyle& StyleOf(char state) {
    for (const StateStyle& style : kStates) {
        if (style.state == state) {
            return style;
        }
    }
    return kStates[2];
}

// One thing the picture shows, where it stands.
struct Mark {
    enum class Kind { Text, Cell, Key } kind;
    int x;  // Text: where its baseline starts; Cell and Key: the square's top left corner
    int y;
    std::string text;                   // Text: the line; Cell: its tooltip; Key: its name
    const char* fill = nullptr;         // the region's colour, of a Cell or of a region's Key
    const StateStyle* state = nullptr;  // of a Cell, or of a state's Key
    int sector = -1;                    // of a Cell
    bool hit = false;                   // Text: a line of the files-hit list
};

// The picture of a disk, laid out: what the SVG and the PNG both draw, in the order drawn.
struct Picture {
    int width;
    int height;
    std::vector<Mark> marks;
};

Picture Laid(const Survey& survey, const std::map<int, int>& hit) {
    const drive::Geometry& g = survey.geometry;
    const int legendLeft = kLeft + g.sectorsPerTrack * kCell + 30;
    const int gridBottom = kTop + g.Tracks() * kCell;
    Picture picture{legendLeft + 300, gridBottom + 40 + 16 * static_cast<int>(hit.size() + 1), {}};
    auto& marks = picture.marks;
    marks.push_back(
        {Mark::Kind::Text, kLeft, 18,
         "sectors 1 to " + std::to_string(g.sectorsPerTrack) + " of each track (cylinder/head)"});
    for (int track = 0; track < g.Tracks(); ++track) {
        const int y = kTop + track * kCell;
        if (track % 10 == 0) {
            marks.push_back(
                {Mark::Kind::Text, 4, y + kCell - 2,
                 std::to_string(track / g.heads) + "/" + std::to_string(track % g.heads)});
        }
        for (int i = 0; i < g.sectorsPerTrack; ++i) {
            const int s = track * g.sectorsPerTrack + i;
            const Cell& cell = survey.cells[static_cast<std::size_t>(s)];
            const StateStyle& state = StyleOf(survey.states[static_cast<std::size_t>(s)]);
            const RegionStyle& region = kRegions[static_cast<int>(cell.region)];
            const std::string what = cell.owner >= 0
                                         ? survey.owners[static_cast<std::size_t>(cell.owner)]
                                         : std::string(region.name);
            marks.push_back({Mark::Kind::Cell, kLeft + i * kCell, y,
                             "sector " + std::to_string(s) + ": " + what + " (" + state.name + ")",
                             region.colour, &state, s});
        }
    }
    int y = kTop;
    for (const RegionStyle& region : kRegions) {
        marks.push_back({Mark::Kind::Key, legendLeft, y, region.name, region.colour});
        y += 16;
    }
    marks.push_back(
        {Mark::Kind::Key, legendLeft, y, "unreadable", nullptr, &StyleOf(drive::kUnreadable)});
    marks.push_back({Mark::Kind::Key, legendLeft, y + 16, "not yet read (rescue map)", nullptr,
                     &StyleOf(drive::kNotTried)});
    y = gridBottom + 24;
    marks.push_back({Mark::Kind::Text, 4, y,
                     hit.empty() ? "no file is hit by an unreadable sector"
                                 : "files hit by unreadable sectors:"});
    for (const auto& [owner, sectors] : hit) {
        y += 16;
        marks.push_back({Mark::Kind::Text, 14, y,
                         survey.owners[static_cast<std::size_t>(owner)] + " (" +
                             std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors") +
                             ")",
                         nullptr, nullptr, -1, true});
    }
    return picture;
}

std::string Svg(const Picture& picture) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) +
        "\" font-family=\"sans-serif\" font-size=\"11\">\n<style>";
    for (const StateStyle& style : kStates) {
        if (style.fill != nullptr) {
            svg += "." + std::string(style.name) + "{fill:" + style.fill;
            if (style.stroke != nullptr) {
                svg += ";stroke:" + std::string(style.stroke) + ";stroke-dasharray:2";
            }
            svg += "}";
        }
    }
    svg += "</style>\n";
    const std::string box =
        "\" width=\"" + std::to_string(kBox) + "\" height=\"" + std::to_string(kBox) + "\"";
    for (const Mark& mark : picture.marks) {
        const std::string at = "x=\"" + std::to_string(mark.x) + "\" y=\"" + std::to_string(mark.y);
        switch (mark.kind) {
            case Mark::Kind::Text:
                svg += std::string("<text ") + (mark.hit ? "class=\"hit\" " : "") + at + "\">" +
                       Escaped(mark.text) + "</text>\n";
                break;
            case Mark::Kind::Cell:
                svg += "<rect class=\"cell " + std::string(mark.state->name) + "\" data-sector=\"" +
                       std::to_string(mark.sector) + "\" " + at + box + " fill=\"" + mark.fill +
                       "\"><title>" + Escaped(mark.text) + "</title></rect>\n";
                break;
            case Mark::Kind::Key:
                svg +=
                    mark.state != nullptr
                        ? "<rect class=\"" + std::string(mark.state->name) + "\" " + at + box + "/>"
                        : "<rect " + at + box + " fill=\"" + mark.fill + "\"/>";
                svg += "<text x=\"" + std::to_string(mark.x + 16) + "\" y=\"" +
                       std::to_string(mark.y + 10) + "\">" + Escaped(mark.text) + "</text>\n";
                break;
        }
    }
    return svg + "</svg>\n";
}

// "#rrggbb" or "#rgb".
Rgb Colour(const char* hex) {
    const auto digit = [](char ch) {
        return ch <= '9' ? ch - '0' : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
    };
    const bool shortForm = std::char_traits<char>::length(hex) == 4;
    const auto part = [&](int i) {
        const int high = digit(hex[shortForm ? 1 + i : 1 + 2 * i]);
        const int low = digit(hex[shortForm ? 1 + i : 2 + 2 * i]);
        return static_cast<std::uint8_t>(high * 16 + low);
    };
    return {part(0), part(1), part(2)};
}

// A cell's square, or a legend's: the state's colour over the region's, and its frame of
// pixels just inside the square, two on and two off from the top left corner round.
void DrawSquare(PngCanvas& canvas, const Mark& mark) {
    const bool stateColoured = mark.state != nullptr && mark.state->fill != nullptr;
    canvas.Fill(mark.x, mark.y, kBox, kBox, Colour(stateColoured ? mark.state->fill : mark.fill));
    if (mark.state == nullptr || mark.state->stroke == nullptr) {
        return;
    }
    const Rgb stroke = Colour(mark.state->stroke);
    constexpr int kSide = kBox - 1;
    for (int k = 0; k < 4 * kSide; k += 4) {
        for (int d = k; d < k + 2; ++d) {
            const int side = d / kSide;
            const int along = d % kSide;
            const int dx = side == 0 ? along : side == 1 ? kSide : side == 2 ? kSide - along : 0;
            const int dy = side == 0 ? 0 : side == 1 ? along : side == 2 ? kSide : kSide - along;
            canvas.Fill(mark.x + dx, mark.y + dy, 1, 1, stroke);
        }
    }
}

std::string Png(const Picture& picture) {
    PngCanvas canvas(picture.width, picture.height);
    for (const Mark& mark : picture.marks) {
        switch (mark.kind) {
            case Mark::Kind::Text:
                canvas.Text(mark.x, mark.y, mark.text);
                break;
            case Mark::Kind::Cell:
                DrawSquare(canvas, mark);
                break;
            case Mark::Kind::Key:
                DrawSquare(canvas, mark);
                canvas.Text(mark.x + 16, mark.y + 10, mark.text);
                break;
        }
    }
    return canvas.Png();
}

// A name whose ending asks for a PNG, in either case.
bool NamesPng(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string ending = name.substr(name.size() - 4);
    for (char& ch : ending) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return ending == ".png";
}

struct MapValues {
    std::string out;      // OUT.svg or OUT.png, as the system spells it
    std::string mapFile;  // --map MAPFILE
};

int DrawMap(const MapValues& values, const Run& run) {
    const bool png = NamesPng(values.out);
    // Only a Windows without GDI+ has no library for it.
    if (png && !PngCanvas::Available()) {
        Note(run.streams, values.out +
                              ": a PNG picture needs GDI+ (gdiplus.dll), which this system "
                              "lacks; a name ending in .svg draws the same picture");
        return kExitUsage;
    }
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    std::optional<std::string> states;
    if (!values.mapFile.empty()) {
        const std::uint64_t sectors = run.layout.layout.geometry.Sectors();
        const drive::BadSectorMap map =
            drive::ReadBadSectorMap(values.mapFile, static_cast<std::uint32_t>(sectors));
        if (!map.ok) {
            Note(run.streams, "--map: " + map.error);
            return kExitUsage;
        }
        if (map.extent != run.layout.layout.geometry.Bytes()) {
            Note(run.streams, "--map: " + values.mapFile + " maps " + std::to_string(map.extent) +
                                  " bytes, not the " +
                                  std::to_string(run.layout.layout.geometry.Bytes()) +
                                  " of the disk: it is not a map of the disk in drive A:");
            return kExitUsage;
        }
        states = map.states;
    }
    const Survey survey = Look(run, states);
    const std::map<int, int> hit = Hit(survey);
    const Picture picture = Laid(survey, hit);
    const std::string bytes = png ? Png(picture) : Svg(picture);
    if (bytes.empty()) {
        Note(run.streams, values.out + ": the PNG library could not encode the picture");
        return kExitFailed;
    }
    try {
        CFile file;
        CFileException error;
        if (!file.Open(SystemPathToText(values.out),
                       CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
            error.ReportError();
            return kExitFailed;
        }
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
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
    CLI::App* map = app.add_subcommand("map", "draw the disk's sectors into OUT.svg or OUT.png");
    map->add_option("OUT", values->out, "the picture: a PNG when the name ends in .png, else SVG")
        ->required();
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
