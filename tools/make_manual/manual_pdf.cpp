/*
 * Sets the manual as an A4 PDF with cairo and writes every figure as a PNG too. write_manual
 * drives a ManualWriter from the title page through the chapters to the figures, and
 * figure_surface makes the one enlarged picture that serves both outputs. The writer keeps a
 * vertical position and a page number that its methods share: they move the position down as they
 * draw, and need or new_page starts a fresh page. finish has to come last, since it puts the
 * footer on the final page and reports write errors.
 */
#include "tools/make_manual/manual_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/cga.h"
#include "tools/make_manual/manual_text.h"
#include "tools/make_manual/utf8.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

// A4 in PostScript points, with margins wide enough for a ring binder.
constexpr double page_width = 595.28;
constexpr double page_height = 841.89;
constexpr double margin = 56.0;
// 595.28 - 2 * 56 = 483.28 points.
constexpr double text_width = page_width - 2 * margin;
constexpr double footer_y = page_height - 30.0;

constexpr const char* sans = "DejaVu Sans";
constexpr const char* mono = "DejaVu Sans Mono";
constexpr double body_size = 10.5;
constexpr double body_leading = 14.5;
constexpr double help_size = 8.6;
constexpr double help_leading = 11.0;
constexpr double help_padding = 8.0;

// Each figure pixel becomes a square of this many pixels in the PNG and the PDF image, so every
// viewer and printer shows it crisp rather than smoothed.
constexpr int figure_scale = 4;
constexpr double figure_width = text_width;
// With a 320 x 200 screen this is 483.28 * 200 / 320, about 302 points, so the pixels stay square
// on paper.
constexpr double figure_height = figure_width * vpc::cga_height / vpc::cga_width;

// The picture's four colours for paper: the black screen becomes white, the BIOS palette's cyan,
// magenta and white (the text colour) dark enough to read in print and in grey.
struct Ink {
    double r, g, b;
};
constexpr std::array<Ink, 4> print_palette{Ink{1, 1, 1}, Ink{0.0, 0.42, 0.55}, Ink{0.62, 0.0, 0.48},
                                           Ink{0, 0, 0}};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// cairo does not throw; it records a failure in the object concerned, so the status has to be
// asked for and turned into an exception here.
void check(cairo_status_t status, const fs::path& file) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(file.string() + ": " + cairo_status_to_string(status));
    }
}

Surface figure_surface(const ManualFigure& figure) {
    const int width = vpc::cga_width * figure_scale;
    const int height = vpc::cga_height * figure_scale;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                    cairo_surface_destroy);
    // cairo requires a flush before its pixels are touched directly, and cairo_surface_mark_dirty
    // afterwards so that it does not go on using what it had cached.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may include padding, so the row's address is worked out in
        // bytes before the cast to 32-bit pixels.
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // The integer divisions repeat each source pixel: with a scale of 4, columns 0 to 3
            // all read pixel 0 and columns 4 to 7 read pixel 1.
            const Ink& ink = print_palette[static_cast<std::size_t>(
                vpc::cga_get_pixel(figure.picture.data(), x / figure_scale, y / figure_scale))];
            // RGB24 keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7 of a native
            // 32-bit word. The cyan ink 0.0, 0.42, 0.55 becomes 0, 107, 140, fractions cut off.
            row[x] = static_cast<std::uint32_t>(ink.r * 255) << 16 |
                     static_cast<std::uint32_t>(ink.g * 255) << 8 |
                     static_cast<std::uint32_t>(ink.b * 255);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// SOURCE_DATE_EPOCH as an ISO 8601 date, so that a package build gives the same PDF each time;
// "" when it is not set, and cairo dates the PDF now.
std::string source_date() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0') {
        return {};
    }
    char* end = nullptr;
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(epoch, &end, 10));
    std::tm utc{};
    char date[32];
    // Anything after the digits makes the value count as not set. 86400 gives
    // 1970-01-02T00:00:00Z, while 12x gives an empty string.
    if (*end != '\0' || gmtime_r(&seconds, &utc) == nullptr ||
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
        return {};
    }
    return date;
}

// Lays out text top to bottom over as many pages as it needs.
class ManualWriter {
  public:
    // The members are initialised in the order they are declared, so surface_ has to stay above
    // cr_, which is created from it.
    ManualWriter(const fs::path& file, const std::string& version)
        : file_(file),
          surface_(cairo_pdf_surface_create(file.c_str(), page_width, page_height),
                   cairo_surface_destroy),
          cr_(cairo_create(surface_.get())),
          version_(version) {
        // A PDF file that cannot be opened shows up here, before anything is drawn.
        check(cairo_surface_status(surface_.get()), file_);
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE,
                                       "ZOL MATH: the student's manual");
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "make_manual");
        if (const std::string date = source_date(); !date.empty()) {
            cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                           date.c_str());
        }
    }
    // The body runs before the members are destroyed, so the drawing context is released ahead of
    // its surface.
    ~ManualWriter() { cairo_destroy(cr_); }
    // cr_ is a plain owning pointer; a copied writer would destroy the same context twice.
    ManualWriter(const ManualWriter&) = delete;
    ManualWriter& operator=(const ManualWriter&) = delete;

    // Uses the page the surface opens with, so there is no new_page. centred leaves y_ alone,
    // which is why each step is added by hand: the baselines are 250, 280, 304 and 364.
    void title_page() {
        y_ = 250;
        font(sans, 34, true);
        centred("ZOL MATH");
        y_ += 30;
        font(sans, 16, false);
        centred("The student's manual");
        y_ += 24;
        font(sans, body_size, false);
        centred("Version " + version_);
        y_ += 60;
        centred("How to start, every mode and its keys, and every figure of the questions.");
    }

    // A chapter starts on a page of its own, with an entry in the PDF's outline.
    void chapter(const std::string& title) {
        // The page has to be turned first, because the outline entry below takes its target from
        // page_. After the title page the first chapter is page 2.
        new_page();
        chapter_outline_ = cairo_pdf_surface_add_outline(
            surface_.get(), CAIRO_PDF_OUTLINE_ROOT, title.c_str(),
            ("page=" + std::to_string(page_)).c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
        font(sans, 20, true);
        line_at(margin, title);
        y_ += 14;
    }

    void heading(const std::string& text) {
        // Asks for 43.5 points, enough for the heading and a first line of text, so that a heading
        // does not end a page on its own. The font is chosen after this because a page break draws
        // a footer in a font of its own.
        need(3 * body_leading);
        y_ += 6;
        font(sans, 13, true);
        line_at(margin, text);
        y_ += 4;
    }

    // A paragraph, wrapped to the text width; `...` spans are set in the typewriter face.
    void paragraph(std::string_view text) {
        // Each piece is stored with a flag that says whether it is code. Blanks are pieces of
        // their own and always plain, so their width does not depend on the span beside them.
        std::vector<std::pair<std::string, bool>> words;
        bool code = false;
        std::string word;
        auto flush = [&] {
            if (!word.empty()) {
                words.emplace_back(word, code);
                word.clear();
            }
        };
        for (const char c : text) {
            if (c == '`') {
                // The piece collected so far belongs to the old face, so it is stored before the
                // flag flips. A comma right after a code span thus becomes a separate plain piece
                // with no blank between.
                flush();
                code = !code;
            } else if (c == ' ') {
                flush();
                words.emplace_back(" ", false);
            } else {
                word += c;
            }
        }
        flush();
        need(body_leading);
        double x = margin;
        // y_ is the baseline of the line being set, so it moves down before the first word is
        // drawn.
        y_ += body_leading;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto& [w, is_code] = words[i];
            if (w == " ") {
                font(sans, body_size, false);
                x += advance(" ");
                continue;
            }
            font(is_code ? mono : sans, is_code ? body_size - 0.5 : body_size, false);
            const double width = advance(w);
            // The right edge is at 539.28 points. The test against the left margin lets a word
            // wider than the whole line be set where it is, since a fresh line would not make it
            // fit. A blank before a break only moves x, which then returns to the margin, so
            // wrapped lines start flush.
            if (x + width > margin + text_width && x > margin) {
                need(body_leading);
                y_ += body_leading;
                x = margin;
            }
            cairo_move_to(cr_, x, y_);
            cairo_show_text(cr_, w.c_str());
            x += width;
        }
        y_ += 6;
    }

    // A help page as the screen shows it in its window: the same lines in a box, { } marking
    // a key in bold and @ } a note in italics.
    void help_page(const HelpPageLines& lines) {
        // The whole box is reserved at once so that it is not split over two pages: 20 lines take
        // 2 * 8 + 20 * 11 = 236 points. The 10 added below are the 6 above the box and the 4 under
        // it.
        const double height = 2 * help_padding + help_leading * static_cast<double>(lines.size());
        need(height + 10);
        y_ += 6;
        cairo_set_line_width(cr_, 0.6);
        cairo_set_source_rgb(cr_, 0.45, 0.45, 0.45);
        cairo_rectangle(cr_, margin, y_, text_width, height);
        cairo_stroke(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        double y = y_ + help_padding;
        for (const std::string& line : lines) {
            y += help_leading;
            double x = margin + help_padding;
            // Both styles start afresh on every line, so a mark left open does not carry over to
            // the next.
            bool bold = false;
            bool italic = false;
            std::string run;
            // Every cell is as wide as any other, bold or not, so columns stay aligned.
            auto show_run = [&] {
                font(mono, help_size, bold, italic);
                cairo_move_to(cr_, x, y - 2);
                cairo_show_text(cr_, run.c_str());
                x += advance(run);
                run.clear();
            };
            for (const char c : line) {
                if (c == '{' || c == '@' || c == '}') {
                    // The run so far is drawn in the style that held before the mark, and only
                    // then does the style change; a closing brace clears both. In {F9} GRAPH the
                    // key is drawn bold and the rest plain.
                    show_run();
                    bold = c == '{';
                    italic = c == '@';
                } else {
                    append_cp437(run, static_cast<unsigned char>(c));
                }
            }
            // Draws what follows the last mark, or the whole line when it has none.
            show_run();
        }
        y_ += height + 4;
    }

    void figure(const ManualFigure& figure, cairo_surface_t* picture) {
        new_page();
        const std::string title =
            "Test " + std::to_string(figure.test) + ", question " +
            std::to_string(figure.question) +
            (figure.with_solution ? ": the figure of the solution" : ": the figure");
        // The entry hangs under the chapter opened last, so chapter has to be called before the
        // figures for them to be grouped in the outline.
        cairo_pdf_surface_add_outline(surface_.get(), chapter_outline_, title.c_str(),
                                      ("page=" + std::to_string(page_)).c_str(),
                                      static_cast<cairo_pdf_outline_flags_t>(0));
        font(sans, 16, true);
        line_at(margin, title);
        y_ += 4;
        paragraph(figure.with_solution
                      ? "In Tutorial Mode, F9 shows this figure after you have answered "
                        "question " +
                            std::to_string(figure.question) + " of test " +
                            std::to_string(figure.test) +
                            "; in Explanation Mode, F9 on the question shows it."
                      : "F9 on question " + std::to_string(figure.question) + " of test " +
                            std::to_string(figure.test) +
                            " shows this figure, when the screen says <F9> GRAPH.");
        y_ += 8;
        // The scale maps picture pixels to points, about 0.38 each for a picture 1280 wide. The
        // saved state is restored before the border and captions are drawn, since these are placed
        // in page points.
        cairo_save(cr_);
        cairo_translate(cr_, margin, y_);
        cairo_scale(cr_, figure_width / cairo_image_surface_get_width(picture),
                    figure_height / cairo_image_surface_get_height(picture));
        cairo_set_source_surface(cr_, picture, 0, 0);
        // Without this filter cairo would blend neighbouring pixels while scaling and blur the
        // edges.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_set_line_width(cr_, 0.6);
        cairo_set_source_rgb(cr_, 0.45, 0.45, 0.45);
        cairo_rectangle(cr_, margin, y_, figure_width, figure_height);
        cairo_stroke(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        y_ += figure_height + 10;
        if (!figure.captions.empty()) {
            heading("Labels and words on the figure");
            font(mono, help_size + 1, false);
            for (const std::string& caption : figure.captions) {
                need(help_leading + 2);
                y_ += help_leading + 2;
                cairo_move_to(cr_, margin, y_);
                // cairo takes UTF-8, so the code page 437 bytes are converted first.
                cairo_show_text(cr_, cp437_to_utf8(caption).c_str());
            }
        }
    }

    void finish() {
        // new_page draws the footer of the page it leaves, and no page follows the last one, so
        // its footer is drawn here.
        footer();
        // Finishing writes out the rest of the file, so the check comes after it to catch errors
        // such as a full disk. Nothing can be drawn on the surface from here on.
        cairo_surface_finish(surface_.get());
        check(cairo_surface_status(surface_.get()), file_);
    }

    int pages() const { return page_; }

  private:
    void font(const char* face, double size, bool bold, bool italic = false) {
        cairo_select_font_face(cr_, face,
                               italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
    }

    // Measures in the font selected at the moment, so font has to be called first. The advance,
    // unlike the inked width, also counts blanks.
    double advance(const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        return extents.x_advance;
    }

    // Moves y_ down by the font's line height and leaves it on the baseline just drawn. It does
    // not look for the page's end; the callers make room or turn the page beforehand.
    void line_at(double x, const std::string& text) {
        cairo_font_extents_t extents;
        cairo_font_extents(cr_, &extents);
        y_ += extents.height;
        cairo_move_to(cr_, x, y_);
        cairo_show_text(cr_, text.c_str());
    }

    void centred(const std::string& text) {
        cairo_move_to(cr_, (page_width - advance(text)) / 2, y_);
        cairo_show_text(cr_, text.c_str());
    }

    void need(double height) {
        // Text stops 20 points above the footer, at 791.89. A block taller than a page still gets
        // only one fresh page and runs past that limit.
        if (y_ + height > footer_y - 20) {
            new_page();
        }
    }

    void footer() {
        // The title page carries no footer.
        if (page_ <= 1) {
            return;
        }
        font(sans, 8, false);
        const std::string text =
            "ZOL MATH " + version_ + "  \xE2\x80\x94  page " + std::to_string(page_);
        cairo_move_to(cr_, (page_width - advance(text)) / 2, footer_y);
        cairo_show_text(cr_, text.c_str());
    }

    void new_page() {
        // The footer comes before the page is shown and before page_ goes up, so that it lands on
        // the page being left and bears that page's number.
        footer();
        cairo_show_page(cr_);
        ++page_;
        y_ = margin;
    }

    fs::path file_;
    Surface surface_;
    cairo_t* cr_;
    std::string version_;
    double y_ = margin;
    // The surface opens on a page, so the count starts at 1 and matches the page numbers in the
    // outline targets.
    int page_ = 1;
    int chapter_outline_ = CAIRO_PDF_OUTLINE_ROOT;
};

}  // namespace

// The solution figure of question 7 in test 2 is named test2-solution-07.png; the padding to two
// digits keeps a sorted listing in question order.
std::string figure_png_name(const ManualFigure& figure) {
    char name[32];
    std::snprintf(name, sizeof name, "test%d-%s-%02d.png", figure.test,
                  figure.with_solution ? "solution" : "question", figure.question);
    return name;
}

void write_manual(const ManualContent& content, const fs::path& out_dir,
                  const std::string& version) {
    const fs::path figures_dir = out_dir / "figures";
    fs::create_directories(figures_dir);
    // Figures of an earlier run that no longer exist would otherwise stay beside the new ones.
    // Every .png in the folder goes, whoever put it there, while files with other endings are
    // kept.
    for (const auto& entry : fs::directory_iterator(figures_dir)) {
        if (entry.path().extension() == ".png") {
            fs::remove(entry.path());
        }
    }

    ManualWriter writer(out_dir / "zolmath-manual.pdf", version);
    writer.title_page();
    // The first heading opens the chapter and later ones become headings within it. Text ahead of
    // any heading would land on the title page, as no new page has been started by then.
    bool first = true;
    for (const ManualParagraph& p : starting_text()) {
        if (p.heading != nullptr && first) {
            writer.chapter(p.heading);
            first = false;
        } else if (p.heading != nullptr) {
            writer.heading(p.heading);
        }
        writer.paragraph(p.text);
    }
    for (const ManualSection& section : content.sections) {
        writer.chapter(section.title);
        writer.paragraph(section.lead);
        for (const HelpPageLines& page : section.pages) {
            writer.help_page(page);
        }
    }
    if (!content.figures.empty()) {
        writer.chapter("The figures");
        writer.paragraph(
            "Every figure of the questions, and of the worked solutions that have one, as the "
            "screen shows it with its question number and labels: test by test, in question "
            "order.");
        for (const ManualFigure& figure : content.figures) {
            // The picture lives for one turn of the loop; cairo holds its own reference for as
            // long as the PDF needs it.
            const Surface picture = figure_surface(figure);
            const fs::path png = figures_dir / figure_png_name(figure);
            check(cairo_surface_write_to_png(picture.get(), png.c_str()), png);
            writer.figure(figure, picture.get());
        }
    }
    // The destructor reports no errors, so a PDF that could not be written whole is noticed only
    // through this call.
    writer.finish();
}

// To be called once no cairo object is left, as main does after its try block has destroyed the
// writer. cairo's caches hold fontconfig objects, so they are emptied before fontconfig is shut
// down.
void release_font_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace zol
