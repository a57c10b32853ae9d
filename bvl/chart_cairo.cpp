/*
 * Renders a chart through cairo, either into the bytes of a PNG file or into a grid of palette
 * indexes. Both ways go through one helper, which makes an image surface, lets paintChart draw on
 * it by way of the painter class and hands the surface back. The callers must look at the
 * surface's status before they use its pixels. Smoothing is on for the PNG and off for the grid,
 * where blended edge colours would not be in the palette.
 */
#include "chart_cairo.h"

#include <cairo.h>

#include <memory>

#include "chart_picture.h"

namespace bvl::chart {

namespace {

// Borrows the cairo context and does not destroy it, so it must not be used after the context is
// gone.
class CairoPainter : public Painter {
  public:
    // Shapes and text have separate smoothing settings in cairo, so both are set; leaving one on
    // would bring mixed colours into the palette grid.
    CairoPainter(cairo_t* cr, bool smooth) : cr_(cr) {
        cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options,
                                         smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_set_font_options(cr_, options);
        // cairo_set_font_options takes a copy, so the options can be freed here.
        cairo_font_options_destroy(options);
    }

    void fill(double x, double y, double w, double h, Color color) override {
        set(color);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
    }
    void line(Point a, Point b, Color color, double width, const char*) override {
        set(color);
        cairo_set_line_width(cr_, width);
        // Lines of odd width on pixel centres, so that they stay sharp.
        cairo_move_to(cr_, crisp(a.x), crisp(a.y));
        cairo_line_to(cr_, crisp(b.x), crisp(b.y));
        cairo_stroke(cr_);
    }
    void polyline(const std::vector<Point>& points, Color color, double width, const char*,
                  int) override {
        // Without this the code below would read points[0] of an empty list.
        if (points.empty()) return;
        set(color);
        cairo_set_line_width(cr_, width);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (const auto& p : points) cairo_line_to(cr_, p.x, p.y);
        // A line of no length would leave no mark with cairo's default butt caps, so a single
        // point is drawn as a dash one unit long.
        if (points.size() == 1) cairo_line_to(cr_, points[0].x + 1, points[0].y);
        cairo_stroke(cr_);
    }
    void text(Point at, const std::string& text, Anchor anchor, double size, Color color, bool bold,
              const char*) override {
        set(color);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t extents;
        // The advance width, not the ink width, places the text: with an advance of 40 and at.x
        // 100, Middle starts at 80 and End at 60. `at.y` is the baseline.
        cairo_text_extents(cr_, text.c_str(), &extents);
        double x = at.x;
        if (anchor == Anchor::Middle) x -= extents.x_advance / 2;
        if (anchor == Anchor::End) x -= extents.x_advance;
        cairo_move_to(cr_, x, at.y);
        cairo_show_text(cr_, text.c_str());
    }

  private:
    void set(Color c) { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }
    // Drops the fraction and adds a half: 12.0 and 12.9 both give 12.5, the centre of pixel 12.
    static double crisp(double v) { return static_cast<double>(static_cast<long>(v)) + 0.5; }
    cairo_t* cr_;
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The chart on a new image surface; its status tells whether it was drawn.
Surface drawn(const Chart& chart, int width, int height, bool smooth) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                    &cairo_surface_destroy);
    // cairo returns an error surface rather than null, so the caller can ask for the status of
    // what it gets here too.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_t* cr = cairo_create(surface.get());
    {
        // The inner block ends the painter's life before the context it points to is destroyed.
        CairoPainter painter(cr, smooth);
        paintChart(chart, width, height, painter);
    }
    cairo_destroy(cr);
    // cairo wants a flush before the pixels are read directly, as chartPixels does.
    cairo_surface_flush(surface.get());
    return surface;
}

// Called by cairo once for each piece of the PNG, so it must append; `closure` is the string that
// chartPng passes.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::string> chartPng(const Chart& chart, int width, int height, std::string& why) {
    const Surface surface = drawn(chart, width, height, true);
    // Holds the surface's error or, if there is none, the result of the writing, so that one test
    // below covers both.
    cairo_status_t status = cairo_surface_status(surface.get());
    std::string png;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(status);
        return std::nullopt;
    }
    return png;
}

PixelGrid chartPixels(const Chart& chart, int width, int height) {
    const Surface surface = drawn(chart, width, height, false);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    const std::vector<Color> palette = chartPalette();
    PixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows are stepped by cairo's stride in bytes, which may be more than width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // An RGB24 pixel is a 32-bit word in the machine's own byte order, with red in bits 16 to
        // 23 and the top byte unused. Reading whole words keeps the shifts right on any byte
        // order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const int r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
            // The nearest colour of the palette (drawn without smoothing, all are exact).
            size_t best = 0;
            // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first colour is
            // always taken; on a tie the earlier one stays.
            int bestDistance = 1 << 30;
            for (size_t c = 0; c < palette.size(); ++c) {
                const int dr = r - palette[c].r, dg = g - palette[c].g, db = b - palette[c].b;
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
            // The index is kept in one byte, so the palette must not grow past 256 colours.
            grid.pixels[static_cast<size_t>(y * width + x)] = static_cast<std::uint8_t>(best);
        }
    }
    return grid;
}

}  // namespace bvl::chart
