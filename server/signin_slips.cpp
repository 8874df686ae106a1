/*
 * Draws the slips with cairo into a PDF held in memory. slips_pdf divides the page inside its
 * margins into a grid, and for each page draws the cut lines and then the slips, while append
 * collects the bytes cairo hands out. Lengths are in points, 72 to the inch, with y growing
 * downwards from the top of the page. Drawing calls are not checked one by one, because cairo
 * remembers an error and slips_pdf asks for it at the end.
 */
#include "server/signin_slips.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace zol::server {
namespace {

constexpr double points_per_mm = 72.0 / 25.4;
constexpr double margin = 10.0 * points_per_mm;
constexpr int slips_across = 2;
constexpr int slips_down = 5;
constexpr double padding = 14.0;  // between a slip's cut line and its text
constexpr const char* sans = "DejaVu Sans";
constexpr const char* mono = "DejaVu Sans Mono";

struct Size {
    double width;
    double height;
};

// Width and height in points: A4 comes to about 595 by 842, Letter to 612 by 792.
Size paper_size(Paper paper) {
    if (paper == Paper::letter)
        return {8.5 * 72.0, 11.0 * 72.0};
    return {210.0 * points_per_mm, 297.0 * points_per_mm};
}

// Cairo calls this with one piece of the PDF at a time; closure is the string that slips_pdf
// passed in.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A long name or address is set smaller until it fits the slip.
void text_at(cairo_t* cr, double x, double y, const char* face, double size, bool bold,
             const std::string& text, double width) {
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance is measured at the wanted size and the font is shrunk in proportion: text 250
    // wide at size 10 in a width of 200 is set at size 8. Empty text has no advance, so it never
    // reaches the division. The next call sets its own size, so nothing needs restoring.
    if (extents.x_advance > width)
        cairo_set_font_size(cr, size * width / extents.x_advance);
    // The y given is the baseline of the text, not its top.
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// The dashed lines a page is cut along: round the slips and between them.
void cut_lines(cairo_t* cr, Size page, double slip_width, double slip_height) {
    // Saving and restoring keeps the dashes and the grey from carrying over to the slips' text.
    cairo_save(cr);
    const double dashes[] = {4.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_line_width(cr, 0.5);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    // One more line than there are slips, to close the far edge: three down the page and six
    // across it.
    for (int column = 0; column <= slips_across; ++column) {
        const double x = margin + column * slip_width;
        cairo_move_to(cr, x, margin);
        cairo_line_to(cr, x, page.height - margin);
    }
    for (int row = 0; row <= slips_down; ++row) {
        const double y = margin + row * slip_height;
        cairo_move_to(cr, margin, y);
        cairo_line_to(cr, page.width - margin, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The offsets below are baselines measured from the slip's top edge. The last stands at 14 + 130 =
// 144 points, and a slip on Letter is only about 147 high, so a further line or a larger padding
// would run over the cut line.
void slip(cairo_t* cr, double x, double y, double width, const Slip& slip,
          const std::string& address) {
    x += padding;
    // Takes the padding off both sides, so text shrunk to this width stays clear of the right cut
    // line too.
    width -= 2 * padding;
    text_at(cr, x, y + padding + 14, sans, 14, true, "ZOL MATH", width);
    text_at(cr, x, y + padding + 34, sans, 9, false, "Sign in at", width);
    text_at(cr, x, y + padding + 48, mono, 10, false, address, width);
    text_at(cr, x, y + padding + 66, sans, 9, false, "Name", width);
    text_at(cr, x, y + padding + 80, sans, 11, true, slip.name, width);
    text_at(cr, x, y + padding + 98, sans, 9, false, "One-time password", width);
    text_at(cr, x, y + padding + 114, mono, 13, true, slip.password, width);
    text_at(cr, x, y + padding + 130, sans, 7, false,
            "At the first sign-in you choose a password of your own.", width);
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
    if (name == "a4")
        return Paper::a4;
    if (name == "letter")
        return Paper::letter;
    return std::nullopt;
}

std::string slips_pdf(const std::vector<Slip>& slips, const std::string& address, Paper paper) {
    std::string pdf;
    const Size page = paper_size(paper);
    // The order of declarations matters, as destruction runs backwards: the context goes before
    // its surface, and the surface before the string it writes to.
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(append, &pdf, page.width, page.height),
        cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                                     cairo_destroy);
    cairo_t* cr = context.get();
    const double slip_width = (page.width - 2 * margin) / slips_across;
    const double slip_height = (page.height - 2 * margin) / slips_down;
    constexpr std::size_t per_page = slips_across * slips_down;
    // The second condition lets the first page through even with no slips, giving one page of cut
    // lines. With 23 slips, first takes 0, 10 and 20, so three pages.
    for (std::size_t first = 0; first < slips.size() || first == 0; first += per_page) {
        cut_lines(cr, page, slip_width, slip_height);
        for (std::size_t i = first; i < slips.size() && i < first + per_page; ++i) {
            const auto place = static_cast<int>(i - first);
            // Slips fill row by row: place 7 lands in column 1, row 3, counting from 0.
            slip(cr, margin + (place % slips_across) * slip_width,
                 margin + (place / slips_across) * slip_height, slip_width, slips[i], address);
        }
        cairo_show_page(cr);
    }
    // Finishing makes cairo write out the rest of the PDF through append, so it has to come before
    // the status is asked and the string returned.
    cairo_surface_finish(surface.get());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    return pdf;
}

void release_slip_fonts() {
    // Cairo goes first because its font caches hold fontconfig objects, which must be let go
    // before FcFini shuts that library down.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace zol::server
