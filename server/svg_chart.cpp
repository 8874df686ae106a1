/*
 * Builds bar charts as SVG strings, piece by piece, with positions worked out from the fixed sizes
 * below. Both charts open with the same header, clamp each percentage before turning it into a
 * length, and escape the title, labels and value texts on the way in. The result is one complete
 * svg element that a page can hold as it is.
 */
#include "server/svg_chart.h"

#include <algorithm>
#include <cstdio>

#include "server/page_text.h"

namespace zol::server {
namespace {

// These sizes are in viewBox units, which equal pixels because open_svg gives the viewBox the same
// width and height as the image.
constexpr int label_width = 190;
constexpr int bar_area = 360;
constexpr int row_height = 28;
constexpr int bar_height = 18;
constexpr int column_width = 36;
constexpr int column_area = 120;
constexpr int margin = 24;

// Rounds to one decimal, so a length of 240.12 is written as 240.1.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A value outside 0-100 would draw a negative length or run over the text beside the bar; 120
// becomes 100.
double clamped(double percent) {
    return std::clamp(percent, 0.0, 100.0);
}

std::string open_svg(int width, int height, const std::string& title) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" role=\"img\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\"><title>" +
           html_escape(title) + "</title>";
}

}  // namespace

std::string horizontal_bar_chart(const std::vector<Bar>& bars, const std::string& title) {
    // The extra 60 leaves room for the value after a full bar, whose text starts at 190 + 360 + 6
    // = 556 of 610. Three bars give a height of 3 * 28 + 24 = 108, the last 24 being the scale's.
    const int width = label_width + bar_area + 60;
    const int height = static_cast<int>(bars.size()) * row_height + margin;
    std::string svg = open_svg(width, height, title);
    // The 50 % line, so a teacher sees at once which topics most of the class missed.
    const std::string half = number(label_width + bar_area / 2.0);
    svg += "<line x1=\"" + half + "\" y1=\"0\" x2=\"" + half + "\" y2=\"" +
           std::to_string(height - margin + 4) + "\" class=\"half\"/>";
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int y = static_cast<int>(i) * row_height;
        // 50 percent gives 180, so that bar ends at 190 + 180 = 370, right on the half line.
        const double length = clamped(bars[i].percent) / 100.0 * bar_area;
        svg += "<text x=\"" + std::to_string(label_width - 8) + "\" y=\"" +
               std::to_string(y + bar_height - 4) + "\" text-anchor=\"end\">" +
               html_escape(bars[i].label) + "</text>";
        svg += "<rect class=\"bar\" x=\"" + std::to_string(label_width) + "\" y=\"" +
               std::to_string(y + 2) + "\" width=\"" + number(length) + "\" height=\"" +
               std::to_string(bar_height) + "\"/>";
        svg += "<text x=\"" + number(label_width + length + 6) + "\" y=\"" +
               std::to_string(y + bar_height - 4) + "\">" + html_escape(bars[i].value_text) +
               "</text>";
    }
    svg += "<text x=\"" + std::to_string(label_width) + "\" y=\"" + std::to_string(height - 4) +
           "\">0</text><text x=\"" + half + "\" y=\"" + std::to_string(height - 4) +
           "\" text-anchor=\"middle\">50</text><text x=\"" +
           std::to_string(label_width + bar_area) + "\" y=\"" + std::to_string(height - 4) +
           "\" text-anchor=\"end\">100 %</text>";
    return svg + "</svg>";
}

std::string column_chart(const std::vector<Bar>& bars, const std::string& title) {
    // An empty list still gets the width of one column, 36 + 48 = 84, and shows just the axis.
    const int width = std::max(1, static_cast<int>(bars.size())) * column_width + 2 * margin;
    const int height = column_area + 2 * margin + 8;
    std::string svg = open_svg(width, height, title);
    // SVG's y grows downward, so a column starts at base minus its length. With base 144, 75
    // percent is 90 long and its top is at 54; a full column's value text sits at 20, inside the
    // top margin.
    const int base = margin + column_area;
    svg += "<line x1=\"" + std::to_string(margin) + "\" y1=\"" + std::to_string(base) + "\" x2=\"" +
           std::to_string(width - margin) + "\" y2=\"" + std::to_string(base) +
           "\" class=\"axis\"/>";
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = margin + static_cast<int>(i) * column_width;
        const double length = clamped(bars[i].percent) / 100.0 * column_area;
        svg += "<rect class=\"bar\" x=\"" + std::to_string(x + 6) + "\" y=\"" +
               number(base - length) + "\" width=\"" + std::to_string(column_width - 12) +
               "\" height=\"" + number(length) + "\"/>";
        svg += "<text x=\"" + std::to_string(x + column_width / 2) + "\" y=\"" +
               number(base - length - 4) + "\" text-anchor=\"middle\" class=\"small\">" +
               html_escape(bars[i].value_text) + "</text>";
        svg += "<text x=\"" + std::to_string(x + column_width / 2) + "\" y=\"" +
               std::to_string(base + 16) + "\" text-anchor=\"middle\" class=\"small\">" +
               html_escape(bars[i].label) + "</text>";
    }
    return svg + "</svg>";
}

}  // namespace zol::server
