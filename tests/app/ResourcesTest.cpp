/*
 * Checks that the images built into the program are byte for byte the PNG files in the source
 * tree, and that their real size is the one the resource table states. Each case looks its image
 * up by id, compares it with the file, then reads the PNG's own header, so that table, file and
 * expected size have to agree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

// A file that cannot be opened gives an empty vector, which the test rejects before it compares
// anything.
std::vector<unsigned char> ReadSourceImage(const std::string& name) {
    std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/res/images/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each byte is widened to an unsigned 32-bit value before the shift, so a top byte of 0x80 or more
// does not run into a sign bit. The bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// What a PNG's header says, and the number of entries of its palette (0 when it has none).
struct PngFacts {
    std::uint32_t width = 0, height = 0;
    std::uint32_t paletteEntries = 0;
};

PngFacts ReadPng(const unsigned char* png, std::size_t size) {
    PngFacts facts;
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_GE(size, 8u);
    EXPECT_TRUE(std::equal(signature, signature + 8, png));
    // A PNG is a row of chunks after its 8 byte signature. The bound keeps the length and type
    // that start each chunk within the data.
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint32_t length = BigEndian32(png + at);
        const std::string type(png + at + 4, png + at + 8);
        if (type == "IHDR") {
            facts.width = BigEndian32(png + at + 8);
            facts.height = BigEndian32(png + at + 12);
        } else if (type == "PLTE") {
            // A palette entry takes three bytes, so a PLTE chunk of 48 bytes has 16 entries.
            facts.paletteEntries = length / 3;
        }
        // Besides its data a chunk has 4 bytes each of length, type and checksum. The header chunk
        // at 8 holds 13 bytes, so the next chunk starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return facts;
}

struct ImageCase {
    const char* file;
    bool icon;
    int id;
    int width, height;
    friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.file; }
};

class EmbeddedImageTest : public ::testing::TestWithParam<ImageCase> {
protected:
    void SetUp() override { InstallQuorvaneResources(); }
};

TEST_P(EmbeddedImageTest, IsTheCommittedPngAtItsSize) {
    const ImageCase& c = GetParam();
    // Two icons share IDR_MAINFRAME, so an icon is looked up by its width as well; a bitmap's id
    // is enough.
    const ui::ImageResource* image = c.icon ? ui::FindIcon(c.id, c.width) : ui::FindBitmap(c.id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);

    const std::vector<unsigned char> committed = ReadSourceImage(c.file);
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(std::vector<unsigned char>(image->png, image->png + image->pngSize), committed);

    const PngFacts facts = ReadPng(image->png, image->pngSize);
    EXPECT_EQ(facts.width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(facts.height, static_cast<std::uint32_t>(c.height));
    if (c.icon) {
        EXPECT_GT(facts.paletteEntries, 0u);
        EXPECT_LE(facts.paletteEntries, 16u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, EmbeddedImageTest,
    ::testing::Values(ImageCase{"mainframe-32.png", true, IDR_MAINFRAME, 32, 32},
                      ImageCase{"mainframe-16.png", true, IDR_MAINFRAME, 16, 16},
                      ImageCase{"main-picture.png", false, IDB_MAIN_PICTURE, 100, 250},
                      ImageCase{"wizard-picture.png", false, IDB_WIZARD_PICTURE, 126, 126}),
    [](const auto& info) {
        // The width is part of the name because the two icons have the same id, and test names
        // must differ.
        return std::to_string(info.param.id) + "_" + std::to_string(info.param.width);
    });

}  // namespace
