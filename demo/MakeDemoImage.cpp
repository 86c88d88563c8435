// quorvane-make-demo IMAGE MAP: writes a demo floppy image to try the program on, and a GNU
// ddrescue mapfile that makes two of its sectors unreadable. Prints nothing on success.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive/BadSectorMap.h"
#include "tools/Fat12Builder.h"

namespace {

// Sector 0 is the boot sector, so the first FAT copy begins at 1. main marks this sector
// unreadable, and the readme's words about the first FAT copy rest on it.
constexpr int kFirstFatSector = 1;

// Describes the disk that main builds: the paths, the deleted draft and the two bad sectors named
// here have to change together with the calls there.
const char kReadme[] =
    "QUORVANE DEMO FLOPPY\r\n"
    "\r\n"
    "This disk was made for trying Quorvane out. It holds\r\n"
    "\r\n"
    "  README.TXT           this file\r\n"
    "  DOCS\\LETTER.TXT      a letter, one of whose sectors cannot be read\r\n"
    "  DOCS\\OLD\\NOTES.TXT   some notes\r\n"
    "  PHOTOS\\DISK.BMP      a picture of a floppy disk\r\n"
    "\r\n"
    "and DOCS\\DRAFT.TXT, which was deleted and can be undeleted.\r\n"
    "\r\n"
    "With the bad-sector map demo.map, the second sector of DOCS\\LETTER.TXT\r\n"
    "and the first sector of the first FAT copy cannot be read; the second\r\n"
    "FAT copy is sound there.\r\n";

const char kNotes[] =
    "NOTES\r\n"
    "- label the disks before they go into the box\r\n"
    "- keep them away from the loudspeakers\r\n"
    "- make an image of every disk that still reads\r\n";

const char kDraft[] =
    "Draft of the letter, deleted when the letter was done.\r\n"
    "Dear Sam, thank you for the disks ...\r\n";

// Has to run past one sector, since main marks this file's second sector as unreadable.
std::string Letter() {
    std::string text =
        "Dear Sam,\r\n"
        "\r\n"
        "thank you for the box of old disks. Most of them still read, and I have copied\r\n"
        "what was on them to the hard disk, one directory per disk.\r\n"
        "\r\n";
    const char* paragraphs[] = {
        "The first disk held the family recipes. Two of them were in a file that the\r\n"
        "computer would not open any more, but the recovery tool found them sector by\r\n"
        "sector, with a gap of spaces where the disk had worn through.\r\n",
        "The second disk had the photographs of the garden. The pictures came out whole,\r\n"
        "which surprised me, since the label said the disk had been left in the sun.\r\n",
        "The third disk is the one you asked about. Its table of clusters is damaged in\r\n"
        "the first copy, but the second copy kept what the first lost, so the files could\r\n"
        "be followed to their end.\r\n",
        "I have put the disks back in their box, each with its image file on the hard\r\n"
        "disk, so that nothing depends on the disks any more.\r\n",
    };
    // Two rounds bring the text to roughly 1500 bytes, so the second sector (bytes 512 to 1023) is
    // full of text and readable text follows it.
    for (int round = 0; round < 2; ++round) {
        for (const char* p : paragraphs) {
            text += p;
            text += "\r\n";
        }
    }
    return text + "With love,\r\nAlex\r\n";
}

// A 64 x 64 picture of a 3.5-inch floppy disk as a 24-bit BMP: a dark blue body with a cut
// corner, the metal shutter at the top and the white label below it.
std::vector<std::uint8_t> FloppyBitmap() {
    constexpr int kSide = 64;
    // BMP rows are padded to a multiple of 4 bytes. 64 * 3 = 192 already is one, so the rows need
    // no padding; another side length could.
    constexpr int kRow = kSide * 3;
    constexpr int kPixels = kRow * kSide;
    // The pixels follow a 14-byte file header and a 40-byte information header, 54 bytes in all.
    // The zero fill stands for the header fields not set below, such as no compression.
    std::vector<std::uint8_t> bmp(54 + kPixels, 0);
    // BMP numbers are little-endian, whatever the machine: the file size 54 + 12288 = 12342
    // (0x3036) is stored as 36 30 00 00.
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kSide);
    // A positive height means that the rows are stored from the bottom up, which the pixel offset
    // in the loop below follows.
    put32(22, kSide);
    // This field and the next are 16 bits wide; their high bytes stay 0 from the fill.
    bmp[26] = 1;   // planes
    bmp[28] = 24;  // bits per pixel
    put32(34, kPixels);
    put32(38, 2835);  // 72 dots per inch
    put32(42, 2835);
    for (int y = 0; y < kSide; ++y) {                   // y from the top
        for (int x = 0; x < kSide; ++x) {               // x from the left
            std::uint8_t r = 0xE0, g = 0xE0, b = 0xE0;  // background
            // The last term cuts the top right corner: at y = 4 the body ends at x = 52, and each
            // row down gains one pixel until y = 11 reaches the full x = 59.
            const bool body = x >= 4 && x < 60 && y >= 4 && y < 60 && !(x - 52 > y - 4);
            if (body) {
                r = 0x20, g = 0x30, b = 0x70;
            }
            // Later shapes paint over earlier ones, so the shutter and the label have to come
            // after the body.
            if (x >= 18 && x < 46 && y >= 4 && y < 24) {
                r = g = b = 0xB0;  // shutter
                if (x >= 34 && x < 40 && y >= 7 && y < 21) {
                    r = g = b = 0x30;  // its window
                }
            }
            if (x >= 12 && x < 52 && y >= 30 && y < 60) {
                r = g = b = 0xFA;  // label
                // Within the label this picks the rows 32, 38, 44, 50 and 56.
                if (y % 6 == 2 && x >= 15 && x < 49) {
                    r = 0x90, g = 0x90, b = 0xC0;  // its ruled lines
                }
            }
            // The top row y = 0 goes last, at 54 + 63 * 192 = 12150; the bottom row y = 63 goes
            // first, at 54. Each pixel is stored as blue, green, red.
            const std::size_t at = 54 + static_cast<std::size_t>(kSide - 1 - y) * kRow + x * 3;
            bmp[at] = b;
            bmp[at + 1] = g;
            bmp[at + 2] = r;
        }
    }
    return bmp;
}

// Binary mode keeps the line ends as they are given on every platform.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the state is asked for, so that a failure to write out the buffered rest
    // counts too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage, 1 when either output cannot be written and 0 when both were.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvane-make-demo IMAGE MAP\n");
        return 2;
    }
    Fat12Builder disk;
    disk.AddFile("README.TXT", TextBytes(kReadme));
    auto docs = disk.AddDirectory("DOCS");
    auto photos = disk.AddDirectory("PHOTOS");
    auto letter = disk.AddFile(docs, "LETTER.TXT", TextBytes(Letter()));
    disk.AddFile(docs, "DRAFT.TXT", TextBytes(kDraft)).Deleted();
    auto old = disk.AddDirectory(docs, "OLD");
    disk.AddFile(old, "NOTES.TXT", TextBytes(kNotes));
    disk.AddFile(photos, "DISK.BMP", FloppyBitmap());

    // The image goes first: when the map then fails, the image stays behind although the status is
    // 1.
    if (!disk.WriteImage(argv[1])) {
        std::fprintf(stderr, "quorvane-make-demo: cannot write %s\n", argv[1]);
        return 1;
    }
    // Sector counts from 0 within the file, so Sector(1) is the second sector of the letter,
    // wherever the builder placed it on the disk.
    if (!WriteText(argv[2],
                   drive::FormatBadSectorMap({static_cast<std::uint32_t>(kFirstFatSector),
                                              static_cast<std::uint32_t>(letter.Sector(1))},
                                             drive::kSectors, "quorvane-make-demo"))) {
        std::fprintf(stderr, "quorvane-make-demo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
