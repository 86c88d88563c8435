#pragma once

#include <cstddef>

// The PNGs of res/images, embedded by the build (EmbedImages.cmake), each named after its file.
namespace images {

extern const unsigned char mainframe_32[];
extern const std::size_t mainframe_32_size;
extern const unsigned char mainframe_16[];
extern const std::size_t mainframe_16_size;
extern const unsigned char main_picture[];
extern const std::size_t main_picture_size;
extern const unsigned char wizard_picture[];
extern const std::size_t wizard_picture_size;

}  // namespace images
