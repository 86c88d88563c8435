// The canvas over cairo: an image surface in memory, encoded by cairo's PNG writer.
#include <cairo.h>

#include "cli/PngCanvas.h"

namespace cli {

struct PngCanvas::Impl {
    cairo_surface_t* surface;
    cairo_t* cr;
};

namespace {

void Source(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

cairo_status_t Append(void* bytes, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(bytes)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PngCanvas::PngCanvas(int width, int height) : m(std::make_unique<Impl>()) {
    m->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    m->cr = cairo_create(m->surface);
    Source(m->cr, {255, 255, 255});
    cairo_paint(m->cr);
    cairo_select_font_face(m->cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m->cr, 11);
}

PngCanvas::~PngCanvas() {
    cairo_destroy(m->cr);
    cairo_surface_destroy(m->surface);
}

bool PngCanvas::Available() {
    return true;
}

void PngCanvas::Fill(int x, int y, int width, int height, Rgb colour) {
    Source(m->cr, colour);
    cairo_rectangle(m->cr, x, y, width, height);
    cairo_fill(m->cr);
}

void PngCanvas::Text(int x, int baseline, const std::string& text) {
    Source(m->cr, {0, 0, 0});
    cairo_move_to(m->cr, x, baseline);
    cairo_show_text(m->cr, text.c_str());
}

std::string PngCanvas::Png() {
    std::string bytes;
    // A context in error (text that is not UTF-8) has stopped drawing: its picture is not whole.
    if (cairo_status(m->cr) != CAIRO_STATUS_SUCCESS) {
        return bytes;
    }
    cairo_surface_flush(m->surface);
    if (cairo_surface_write_to_png_stream(m->surface, Append, &bytes) != CAIRO_STATUS_SUCCESS) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace cli
