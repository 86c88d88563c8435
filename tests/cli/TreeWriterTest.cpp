#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/Tree.h"
#include "platform/drive/Drive.h"
#include "platform/output/OutputFile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

cli::TreeFile FileIn(std::vector<CString> directories, const CString& name) {
    cli::TreeFile file;
    for (const CString& directory : directories) {
        file.diskPath += directory + "\\";
    }
    file.diskPath += name;
    file.directories = std::move(directories);
    file.name = name;
    return file;
}

// Writes the bare name, as the file's contents, into the directory the writer gives.
cli::Copied WriteName(const CString& bareName, std::shared_ptr<const sys::Folder> directory) {
    cli::Copied copied;
    auto [output, error] = COutputFile::Create(bareName, drive::NoDriveA(), std::move(directory));
    copied.report.outputError = error;
    if (output && output->Write(bareName.data(), bareName.size()) && output->Close()) {
        copied.report.stop = fat12::CopyReport::Stop::Copied;
        copied.outcome = Outcome::Succeeded;
    }
    return copied;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the writer made, relative to the destination, and what each file holds.
struct Written {
    std::string path;
    std::string contents;
};

void Write(cli::TreeWriter& writer, const cli::TreeFile& file, const std::string& expectedPath) {
    std::string path;
    const cli::Copied copied = writer.Write(file, WriteName, path);
    EXPECT_EQ(copied.report.stop, fat12::CopyReport::Stop::Copied) << file.diskPath;
    EXPECT_EQ(path, expectedPath) << file.diskPath;
}

// The destination is the current directory when the run starts; a change of the current
// directory after that moves nothing.
TEST(TreeWriter, WritesUnderTheDestinationHeldAtTheStartWhateverIsCurrentLater) {
    TempDir dir;
    fs::create_directory("dest");
    fs::create_directory("elsewhere");
    fs::current_path("dest");
    cli::TreeWriter writer(drive::NoDriveA(), [](const std::string&) {});
    ASSERT_TRUE(writer.Ready());

    Write(writer, FileIn({"DOCS"}, "A.TXT"), "DOCS/A.TXT");
    fs::current_path(dir.Path() / "elsewhere");
    Write(writer, FileIn({"DOCS"}, "B.TXT"), "DOCS/B.TXT");
    Write(writer, FileIn({"MORE", "DEEP"}, "C.TXT"), "MORE/DEEP/C.TXT");

    EXPECT_TRUE(fs::is_empty(dir.Path() / "elsewhere"));
    for (const Written& w : {Written{"DOCS/A.TXT", "A.TXT"}, Written{"DOCS/B.TXT", "B.TXT"},
                             Written{"MORE/DEEP/C.TXT", "C.TXT"}}) {
        EXPECT_EQ(Contents(dir.Path() / "dest" / w.path), w.contents) << w.path;
    }
}

// An output that is not whole, kept beside a file from before the run under its partial name, is
// a file of the run like any other: a later file whose own name is that partial name is saved
// beside it, and the earlier file keeps its name for the rest of the run.
TEST(TreeWriter, AKeptPartialOutputIsNeverReplacedByALaterFileOfTheRun) {
    TempDir dir;
    std::ofstream("A.TXT") << "from before";
    cli::TreeWriter writer(drive::NoDriveA(), [](const std::string&) {});
    const auto abandoned = [](const CString& bareName,
                              std::shared_ptr<const sys::Folder> directory) {
        cli::Copied copied;
        auto [output, error] =
            COutputFile::Create(bareName, drive::NoDriveA(), std::move(directory));
        EXPECT_TRUE(output && output->Write("cut", 3) && output->Abandon()) << error;
        copied.report.stop = fat12::CopyReport::Stop::Copied;
        copied.report.keptAs = output ? output->KeptAs() : std::string();
        return copied;
    };
    std::string path;
    writer.Write(FileIn({}, "A.TXT"), abandoned, path);
    EXPECT_EQ(path, "A.TXT.partial");

    Write(writer, FileIn({}, "A.TXT.partial"), "A.TXT~2.partial");
    Write(writer, FileIn({}, "A.TXT"), "A~2.TXT");

    for (const Written& w :
         {Written{"A.TXT", "from before"}, Written{"A.TXT.partial", "cut"},
          Written{"A.TXT~2.partial", "A.TXT~2.partial"}, Written{"A~2.TXT", "A~2.TXT"}}) {
        EXPECT_EQ(Contents(w.path), w.contents) << w.path;
    }
}

#ifndef _WIN32  // symbolic links to folders are POSIX's
// A directory the run made, swapped for a link to a folder outside the destination between two
// of its files, takes neither the next file nor a directory made in it later: they go into the
// directory the run made, wherever it was moved.
TEST(TreeWriter, ADirectorySwappedForALinkMidRunSendsNothingOutside) {
    TempDir dir;
    fs::create_directory("dest");
    fs::create_directory("outside");
    fs::current_path("dest");
    cli::TreeWriter writer(drive::NoDriveA(), [](const std::string&) {});
    ASSERT_TRUE(writer.Ready());

    Write(writer, FileIn({"DOCS"}, "A.TXT"), "DOCS/A.TXT");
    fs::rename("DOCS", "MOVED");
    fs::create_directory_symlink(dir.Path() / "outside", "DOCS");
    Write(writer, FileIn({"DOCS"}, "B.TXT"), "DOCS/B.TXT");
    Write(writer, FileIn({"DOCS", "SUB"}, "C.TXT"), "DOCS/SUB/C.TXT");

    EXPECT_TRUE(fs::is_empty(dir.Path() / "outside"));
    EXPECT_TRUE(fs::is_symlink("DOCS"));
    for (const Written& w : {Written{"MOVED/A.TXT", "A.TXT"}, Written{"MOVED/B.TXT", "B.TXT"},
                             Written{"MOVED/SUB/C.TXT", "C.TXT"}}) {
        EXPECT_EQ(Contents(dir.Path() / "dest" / w.path), w.contents) << w.path;
    }
}

// A directory name that is a link before the run reaches it is not entered: the directory is
// made beside it.
TEST(TreeWriter, ALinkWhereADirectoryIsDueIsNeverEntered) {
    TempDir dir;
    fs::create_directory("dest");
    fs::create_directory("outside");
    fs::current_path("dest");
    fs::create_directory_symlink(dir.Path() / "outside", "DOCS");
    std::vector<std::string> notes;
    cli::TreeWriter writer(drive::NoDriveA(),
                           [&](const std::string& text) { notes.push_back(text); });

    Write(writer, FileIn({"DOCS"}, "A.TXT"), "DOCS~2/A.TXT");

    EXPECT_TRUE(fs::is_empty(dir.Path() / "outside"));
    EXPECT_EQ(Contents("DOCS~2/A.TXT"), "A.TXT");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "DOCS is there and is not a directory; the directory is made as DOCS~2"}));
}
#endif

}  // namespace
