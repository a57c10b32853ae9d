/*
 * Writes a chart as SVG text by giving paintChart a Painter that appends one element per call. The
 * elements gather in SvgPainter's body in call order, which is also the order in which SVG paints
 * them, so the layering of paintChart carries over. chartSvg then wraps the body in the header,
 * the document title and the closing tag.
 */
#include "chart_svg.h"

#include <cstdio>

#include "chart_picture.h"

namespace bvl::chart {

namespace {

// Two decimals, a hundredth of a pixel, keep the file short and its numbers uniform.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string colorText(Color c) {
    // Exactly room for '#', six hex digits and the terminating zero; the colour 20, 80, 190
    // becomes #1450be.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Text for XML: the five characters that mean something there escaped.
std::string xmlText(const std::string& text) {
    // Works byte by byte on the input only, so the '&' of an inserted escape is not escaped again.
    // The bytes of a multi-byte UTF-8 character are all above 0x7f and pass through unchanged.
    std::string out;
    for (char ch : text) {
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
            case '\'':
                out += "&apos;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// Brings its own leading space, so an empty role leaves no trace in the element. The role is not
// escaped and must be a plain word; null is not allowed.
std::string roleText(const char* role) {
    return *role ? std::string(" class=\"") + role + "\"" : std::string();
}

class SvgPainter : public Painter {
  public:
    std::string body;

    void fill(double x, double y, double w, double h, Color color) override {
        body += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
                "\" height=\"" + number(h) + "\" fill=\"" + colorText(color) + "\"/>\n";
    }
    void line(Point a, Point b, Color color, double width, const char* role) override {
        body += "<line" + roleText(role) + " x1=\"" + number(a.x) + "\" y1=\"" + number(a.y) +
                "\" x2=\"" + number(b.x) + "\" y2=\"" + number(b.y) + "\" stroke=\"" +
                colorText(color) + "\" stroke-width=\"" + number(width) + "\"/>\n";
    }
    void polyline(const std::vector<Point>& points, Color color, double width, const char* role,
                  int series) override {
        body += "<polyline" + roleText(role) + " data-series=\"" + std::to_string(series) +
                "\" fill=\"none\" stroke=\"" + colorText(color) + "\" stroke-width=\"" +
                number(width) + "\" stroke-linejoin=\"round\" points=\"";
        // Pairs are written as "x,y" with a space before each one but the first; an empty list
        // gives an empty attribute.
        for (size_t i = 0; i < points.size(); ++i)
            body += (i ? " " : "") + number(points[i].x) + "," + number(points[i].y);
        body += "\"/>\n";
    }
    void text(Point at, const std::string& text, Anchor anchor, double size, Color color, bool bold,
              const char* role) override {
        // Indexed by the value of Anchor, so the order must match that enum.
        const char* anchors[] = {"start", "middle", "end"};
        // The preserve attribute keeps runs of blanks, such as the double ones in kTitleJoint,
        // from being collapsed to one.
        body += "<text" + roleText(role) + " x=\"" + number(at.x) + "\" y=\"" + number(at.y) +
                "\" text-anchor=\"" + anchors[static_cast<int>(anchor)] +
                "\" xml:space=\"preserve\" font-size=\"" + number(size) + "\" fill=\"" +
                colorText(color) + "\"" + (bold ? " font-weight=\"bold\"" : "") + ">" +
                xmlText(text) + "</text>\n";
    }
};

}  // namespace

std::string chartSvg(const Chart& chart, int width, int height) {
    SvgPainter painter;
    paintChart(chart, width, height, painter);
    // The viewBox has the same size as the picture, so one unit of the painter's coordinates is
    // one pixel until a viewer scales it.
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n"
           "<title>" +
           xmlText(chart.title()) + "</title>\n" + painter.body + "</svg>\n";
}

}  // namespace bvl::chart
