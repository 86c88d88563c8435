#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "image/engine/ImageEngine.h"
#include "platform/drive/Drive.h"
#include "platform/drive/Geometry.h"
#include "platform/system/Folder.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;

int StatusOf(Outcome outcome) {
    return outcome == Outcome::Succeeded ? kExitSucceeded : kExitFailed;
}

// A rescue reads a sector that failed again a handful of times at most (one to three more passes
// is the usual advice); a sector that gave nothing to so many reads seldom gives anything to
// more, and every read wears the damaged surface and the heads. Ten leaves room for a stubborn
// disk and keeps one full of bad sectors from being read for days.
constexpr int kMostRetries = 10;

// The engine's boxes as the console backend shows boxes, with no owner; the tool shows no bar.
class ConsoleView : public image::IImageView {
public:
    void Box(const CString& text, UINT type) override {
        AfxMessageBox(nullptr, text, image::kCaption, type);
    }
    // On a terminal the question is asked there; otherwise --yes or --no answers it.
    int Ask(const CString& text, UINT type) override {
        return AfxMessageBox(nullptr, text, image::kCaption, type);
    }
    void FileError(const CFileException& error) override { error.ReportError(); }
    void BeginTracks(int) override {}
    void TrackDone() override {}
};

std::string Numbers(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) {
        text += (text.empty() ? "" : " ") + std::to_string(n);
    }
    return text;
}

// A track of the image's order (cylinder × 2 + head) as the notes name it.
std::string TrackName(const drive::Geometry& geometry, int track) {
    return "track " + std::to_string(track) + " (cylinder " +
           std::to_string(track / geometry.heads) + ", head " +
           std::to_string(track % geometry.heads) + ")";
}

// The tracks done before the one a run stopped at.
std::string TracksBefore(int done) {
    if (done == 0) {
        return "no track before it";
    }
    return "the " + std::to_string(done) + (done == 1 ? " whole track" : " whole tracks") +
           " before it";
}

// The tracks before the one a copy stopped at, as written to the disk.
std::string TracksWrittenBefore(int done) {
    return TracksBefore(done) + (done <= 1 ? " was written" : " were written");
}

using Stop = image::ImageReport::Stop;

// Where make-image stopped, beside the dialog's box: the track or the file, and the way on.
void NoteMakeStop(const ConsoleStreams& streams, const std::string& named,
                  const image::ImageReport& report, const drive::Geometry& geometry) {
    // An image cut short is kept beside a file of its name, in the same folder.
    const std::string file =
        report.keptAs.empty()
            ? named
            : named.substr(0, named.find_last_of(sys::kSeparators) + 1) + report.keptAs;
    if (report.stop == Stop::TrackUnreadable) {
        Note(streams, "make-image: stopped at " + TrackName(geometry, report.tracksDone) +
                          ", which could not be read; " + file + " holds " +
                          TracksBefore(report.tracksDone) +
                          "; make-image FILE --rescue MAPFILE reads around unreadable sectors");
    } else if (report.stop == Stop::Interrupted) {
        Note(streams, "make-image: interrupted before " + TrackName(geometry, report.tracksDone) +
                          "; " + file + " holds " + TracksBefore(report.tracksDone));
    } else if (report.stop == Stop::FileError) {
        Note(streams, report.tracksDone < geometry.Tracks()
                          ? "make-image: stopped at " + TrackName(geometry, report.tracksDone) +
                                ": " + file + " could not be written; it keeps what was written"
                          : "make-image: every track was read, but " + file +
                                " could not be completed; it keeps what was written");
    }
}

// Where copy-image stopped, beside the dialog's box: what was written, and that the rest of the
// disk was not.
void NoteCopyStop(const ConsoleStreams& streams, const std::string& file,
                  const image::ImageReport& report, const drive::Geometry& geometry) {
    const int done = report.tracksDone;
    switch (report.stop) {
        case Stop::ImageEnded: {
            std::string text = "copy-image: " + file + " is " + std::to_string(report.fileBytes) +
                               " bytes long, not a whole disk (" +
                               std::to_string(geometry.Bytes()) + " bytes): ";
            if (done == 0) {
                text += "no track was written";
            } else {
                text += done == 1 ? std::string("the first track was written")
                                  : "the first " + std::to_string(done) + " tracks were written";
                if (report.fileBytes % geometry.TrackBytes() != 0) {
                    text += std::string(", the last one past the file's end with ") +
                            (done == 1 ? "zeros" : "the bytes of the track before");
                }
                text += ", and the rest of the disk was not";
            }
            Note(streams, text);
            break;
        }
        case Stop::TrackUnwritten:
            Note(streams, "copy-image: " + TrackName(geometry, done) +
                              " could not be written whole; " + TracksWrittenBefore(done) +
                              ", and none after it");
            break;
        case Stop::FileError:
            // After the last track only the file's close is left to fail.
            Note(streams,
                 done < geometry.Tracks()
                     ? "copy-image: " + file + " could not be read for " +
                           TrackName(geometry, done) + "; " + TracksWrittenBefore(done) +
                           ", and the rest of the disk was not"
                     : "copy-image: every track was written, but " + file + " could not be closed");
            break;
        case Stop::Declined:
            Note(streams, "copy-image: nothing was written to drive A:");
            break;
        case Stop::OtherSize:
            Note(streams, "copy-image: " + image::OtherSizeText(file, report));
            break;
        case Stop::Interrupted:
            Note(streams, "copy-image: interrupted before " + TrackName(geometry, done) + "; " +
                              TracksWrittenBefore(done) + ", and the rest of the disk was not");
            break;
        case Stop::NotStarted:  // the box said it all
        case Stop::Complete:
        case Stop::TrackUnreadable:  // making only
            break;
    }
}

// Names, on standard error, the tracks that read back otherwise; true when there were none.
bool NoteReadBack(const image::ReadBackReport& report, const ConsoleStreams& streams,
                  const drive::Geometry& geometry) {
    for (const image::TrackMismatch& mismatch : report.mismatches) {
        std::string text = "verify: " + TrackName(geometry, mismatch.track);
        if (!mismatch.different.empty()) {
            text += " reads back otherwise in sectors " + Numbers(mismatch.different);
        }
        if (!mismatch.unreadable.empty()) {
            text += std::string(mismatch.different.empty() ? "" : ";") +
                    " cannot be read back in sectors " + Numbers(mismatch.unreadable);
        }
        Note(streams, text);
    }
    const std::string tracks = std::to_string(report.tracksRead) + " tracks written";
    if (!report.mismatches.empty()) {
        Note(streams, "verify: " + std::to_string(report.mismatches.size()) + " of " + tracks +
                          " do not read back as written");
        return false;
    }
    streams.out << AfxGetAppName() << ": verify: the " << tracks << " read back as written\n";
    streams.out.flush();
    return true;
}

int MakeImage(drive::IDrive& driveA, const CString& file, const std::string& shownFile,
              const ConsoleStreams& streams) {
    CSectorAccess access(driveA, AfxUnownedBoxes());
    ConsoleView view;
    image::ImageReport report;
    const Outcome outcome = CImageEngine(access, view).MakeImage(file, report);
    NoteMakeStop(streams, shownFile, report, access.GetLayout().geometry);
    return StatusOf(outcome);
}

int CopyImage(const Run& run, const CString& file, const std::string& shownFile, bool verify) {
    const ConsoleStreams& streams = run.streams;
    // The question before the first write cannot be asked without a terminal, and a script
    // that means to overwrite the disk says so.
    if (run.answer == ui::console::Answer::Default && !streams.inIsTerminal) {
        Note(streams,
             "copy-image overwrites every sector of the floppy in drive A:; with no terminal to "
             "ask whether it may, it needs --yes");
        return kExitUsage;
    }
    CSectorAccess access(run.driveA, AfxUnownedBoxes());
    ConsoleView view;
    CImageEngine engine(access, view);
    image::ImageReport report;
    const Outcome outcome =
        engine.CopyImage(file, report, verify ? image::Keep::WrittenTracks : image::Keep::Nothing);
    const drive::Geometry geometry = access.GetLayout().geometry;
    NoteCopyStop(streams, shownFile, report, geometry);
    const bool verified =
        !verify || report.tracksDone == 0 || NoteReadBack(engine.ReadBack(), streams, geometry);
    return outcome == Outcome::Succeeded && verified ? kExitSucceeded : kExitFailed;
}

int RescueImage(drive::IDrive& driveA, const CString& file, const CString& mapFile, int retries,
                const ConsoleStreams& streams) {
    CSectorAccess access(driveA, AfxUnownedBoxes());
    ConsoleView view;
    const image::RescueReport report =
        CImageEngine(access, view).Rescue({file, mapFile, retries, AfxGetAppName()});
    using Refusal = image::RescueReport::Refusal;
    const std::string mapName = TextToSystemPath(mapFile);
    const std::string fileName = TextToSystemPath(file);
    const std::string startAnew = "; name another MAPFILE to start anew";
    switch (report.refusal) {
        case Refusal::None:
            break;
        case Refusal::MapUnreadable:
            Note(streams, "--rescue: " + report.mapError +
                              "; a rescue goes on only from a map it "
                              "can read" +
                              startAnew);
            return kExitUsage;
        case Refusal::OtherDisk:
            Note(streams, "--rescue: " + mapName + " maps " + std::to_string(report.mapBytes) +
                              " bytes, not the " + std::to_string(report.diskBytes) +
                              " of the disk: it is not a map of " + fileName + startAnew);
            return kExitUsage;
        case Refusal::OtherImage:
            Note(streams,
                 "--rescue: " + mapName + " does not belong to " + fileName + ": " +
                     (report.imageBytes > report.diskBytes
                          ? fileName + " holds " + std::to_string(report.imageBytes) +
                                " bytes, more than the disk's " + std::to_string(report.diskBytes)
                          : "it marks sector " + std::to_string(report.firstMissing) +
                                " read, but " + fileName +
                                (report.imageBytes == 0
                                     ? " holds no bytes of it"
                                     : " ends at byte " + std::to_string(report.imageBytes))) +
                     startAnew);
            return kExitUsage;
    }
    if (report.stoppedAtTrack >= 0) {
        Note(streams, "drive A: could not be opened; the rescue stopped at track " +
                          std::to_string(report.stoppedAtTrack) + "; " + mapName + " maps what " +
                          fileName + " holds, and the same command goes on from there");
    }
    if (report.outcome != Outcome::Succeeded) {
        return kExitFailed;
    }
    if (!report.unreadable.empty()) {
        Note(streams, "rescue: " + std::to_string(report.unreadable.size()) + " of " +
                          std::to_string(report.diskBytes / fat12::kBytesPerSector) +
                          " sectors could not be read; they are zeros in the image and "
                          "\"-\" in the map");
        return kExitFailed;
    }
    streams.out << AfxGetAppName() << ": rescue: every sector was read\n";
    streams.out.flush();
    return kExitSucceeded;
}

// The image commands' values on the command line.
struct ImageValues {
    std::string file;     // FILE, as the system spells it
    std::string mapFile;  // --rescue MAPFILE
    int retries = 0;      // --retries N
    bool verify = false;  // --verify
};

// make-image, with or without --rescue; a relative name is taken in the current directory, the
// destination, as the dialogs take it.
int RunMakeImage(const ImageValues& values, drive::IDrive& driveA, const ConsoleStreams& streams) {
    const CString file = SystemPathToText(values.file);
    if (!values.mapFile.empty()) {
        return RescueImage(driveA, file, SystemPathToText(values.mapFile), values.retries, streams);
    }
    return MakeImage(driveA, file, values.file, streams);
}

}  // namespace

std::vector<Command> AddImageCommands(CLI::App& app) {
    const auto values = std::make_shared<ImageValues>();
    CLI::App* make = app.add_subcommand("make-image", "make an image file of the floppy");
    make->add_option("FILE", values->file, "the image file")->required();
    auto* rescue = make->add_option("--rescue", values->mapFile,
                                    "every sector that reads; the others mapped in MAPFILE");
    rescue->type_name("MAPFILE");
    make->add_option("--retries", values->retries,
                     "with --rescue: 0 to " + std::to_string(kMostRetries) +
                         " more reads of an unreadable sector")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // Read as the conversion reads it (a sign, 0x and a leading 0 included), into a
                // type wide enough that a huge N is out of the bound rather than no number; what
                // is no number at all is left to the conversion, which says so.
                long long n = 0;
                const bool number = CLI::detail::lexical_cast(value, n);
                return number && (n < 0 || n > kMostRetries)
                           ? "N must be from 0 to " + std::to_string(kMostRetries)
                           : std::string();
            },
            ""))
        ->needs(rescue);
    CLI::App* copy = app.add_subcommand("copy-image", "write an image file onto the floppy");
    copy->add_option("FILE", values->file, "the image file")->required();
    copy->add_flag("--verify", values->verify, "then read every track back and compare");
    Command making{
        make, "list", nullptr,
        [values](const Run& run) { return RunMakeImage(*values, run.driveA, run.streams); },
        [values] {
            std::vector<NamedFile> files{
                {"make-image " + values->file, values->file, NamedFile::Role::Output}};
            if (!values->mapFile.empty()) {
                files.push_back(
                    {"--rescue " + values->mapFile, values->mapFile, NamedFile::Role::Output});
            }
            return files;
        }};
    Command copying{copy, "list", nullptr,
                    [values](const Run& run) {
                        return CopyImage(run, SystemPathToText(values->file), values->file,
                                         values->verify);
                    },
                    [values] {
                        return std::vector<NamedFile>{
                            {"copy-image " + values->file, values->file, NamedFile::Role::Input}};
                    }};
    return {making, copying};
}

}  // namespace cli
