#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cli {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A white picture in memory, drawn on and then encoded as PNG by the system's own library for it
// (cairo on Linux; GDI and GDI+ on Windows). Coordinates are pixels from the top left corner;
// what falls outside the picture is not drawn.
class PngCanvas {
public:
    PngCanvas(int width, int height);
    ~PngCanvas();
    PngCanvas(const PngCanvas&) = delete;
    PngCanvas& operator=(const PngCanvas&) = delete;

    // False when this system has no library to encode a PNG with (a Windows without GDI+).
    static bool Available();

    void Fill(int x, int y, int width, int height, Rgb colour);
    // UTF-8 text in black, in the system's sans-serif font of about 11 pixels, starting at x on
    // the baseline y.
    void Text(int x, int baseline, const std::string& text);
    // The PNG file's bytes; empty when the library could not encode the picture.
    std::string Png();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace cli
