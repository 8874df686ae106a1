// make_figure SOURCE OUTPUT
//
// Compiles a figure description into a graph picture file: the 3-byte records that draw the
// figure on a freshly cleared 320 x 200 four-colour screen. On the first fault the tool names the
// source line, writes nothing and ends with status 1.
//
// The description language, one command per line; blank lines and everything after '#' are
// ignored:
//
//   Coordinates are pixels: x 0-319 to the right, y 0-199 downwards. A coordinate can also be
//   written on the text grid that the captions use: cN is x = 8 * N (the left edge of column N),
//   rN is y = 8 * N (the top edge of row N), each with an optional +k or -k: c20-1 is x = 159,
//   r10+4 is y = 84. Colours are 0-3 or black, cyan, magenta, white.
//
//   graph N                        this picture is graph N: once everything is drawn, every cell
//                                  that the question number line, the captions of graph N and the
//                                  space-bar prompt cover must still be colour 0
//   pixel X Y COLOUR               one pixel
//   point X Y COLOUR               a 3 x 3 dot centred on X Y
//   line X1 Y1 X2 Y2 COLOUR        a straight line, both ends included
//   dashed X1 Y1 X2 Y2 COLOUR [ON OFF]
//                                  a dashed line: ON pixels drawn, OFF left out (3 and 3)
//   arrow X1 Y1 X2 Y2 COLOUR       a line with an arrowhead at X2 Y2
//   rect X1 Y1 X2 Y2 COLOUR        the outline of an upright rectangle
//   box X1 Y1 X2 Y2 COLOUR         a filled upright rectangle
//   circle CX CY R COLOUR          a circle of radius R
//   ellipse CX CY RX RY COLOUR     an upright ellipse
//   arc CX CY R FROM TO COLOUR     part of a circle, from angle FROM to TO in degrees,
//                                  counter-clockwise from the direction of +x as seen on screen
//   angle VX VY X1 Y1 X2 Y2 R COLOUR
//                                  the arc of radius R that marks the angle at vertex V between
//                                  the rays towards (X1, Y1) and (X2, Y2), the smaller way round
//   corner VX VY X1 Y1 X2 Y2 S COLOUR
//                                  the right-angle mark of side S at vertex V of the rays towards
//                                  (X1, Y1) and (X2, Y2)
//   fill X Y COLOUR                flood fill: the 4-connected region of the colour found at
//                                  X Y becomes COLOUR
//   text X Y COLOUR "TEXT"         characters of the 8 x 8 font with the top-left corner of the
//                                  first at X Y; only the ink is drawn (for lettering that is part
//                                  of the picture; labels are captions). The text is kept as a
//                                  label too, which the views without pixels show as text
//   caption ROW COLUMN "TEXT"      a caption the programs write over the picture at ROW 0-24,
//                                  COLUMN 0-39 of the text grid, kept in the picture file; a
//                                  picture with captions of its own is shown with those in place
//                                  of the built-in ones of its graph number. \xHH in TEXT is the
//                                  code page 437 byte HH (\xF8 the degree sign)
//
// Commands are carried out in order, so a later command draws over an earlier one.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/graph_records.h"
#include "formats/picture_captions.h"
#include "platform/cga.h"
#include "platform/font8x8.h"
#include "tools/common/circle_steps.h"
#include "tools/common/line_pixels.h"

namespace zol {

namespace {

struct Refusal {
    std::string message;
};

class Canvas {
  public:
    Canvas() : buffer_(vpc::cga_buffer_size, 0) {}

    void set(int x, int y, int colour) {
        if (x >= 0 && x < vpc::cga_width && y >= 0 && y < vpc::cga_height) {
            vpc::cga_set_pixel(buffer_.data(), x, y, colour);
        }
    }

    int get(int x, int y) const { return vpc::cga_get_pixel(buffer_.data(), x, y); }

    const std::uint8_t* data() const { return buffer_.data(); }

  private:
    std::vector<std::uint8_t> buffer_;
};

void draw_line(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
    for (auto [x, y] : line_pixels(x1, y1, x2, y2)) {
        canvas.set(x, y, colour);
    }
}

// Draws a curve given as a function of a parameter from `from` to `to`, joining the rounded
// points with lines so that steep parts stay closed.
template <typename Curve>
void draw_curve(Canvas& canvas, double from, double to, int steps, int colour, Curve curve) {
    std::optional<std::pair<int, int>> previous;
    for (int i = 0; i <= steps; ++i) {
        const double t = from + (to - from) * i / steps;
        const auto [fx, fy] = curve(t);
        const std::pair<int, int> p{static_cast<int>(std::lround(fx)),
                                    static_cast<int>(std::lround(fy))};
        if (previous) {
            draw_line(canvas, previous->first, previous->second, p.first, p.second, colour);
        } else {
            canvas.set(p.first, p.second, colour);
        }
        previous = p;
    }
}

void draw_circle(Canvas& canvas, int cx, int cy, int r, int colour) {
    for (const auto& [x, y] : circle_steps(r)) {
        const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                  {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points) {
            canvas.set(cx + p[0], cy + p[1], colour);
        }
    }
}

constexpr double degrees = std::numbers::pi / 180.0;

void draw_arc(Canvas& canvas, double cx, double cy, double r, double from, double to, int colour) {
    const int steps = std::max(8, static_cast<int>(std::ceil(r * (to - from) * degrees * 2)));
    draw_curve(canvas, from * degrees, to * degrees, steps, colour, [&](double a) {
        return std::pair{cx + r * std::cos(a), cy - r * std::sin(a)};
    });
}

// The direction from V to P as an angle in degrees, counter-clockwise from +x on screen.
double direction(int vx, int vy, int px, int py) {
    return std::atan2(-(py - vy), px - vx) / degrees;
}

void draw_angle(Canvas& canvas, int vx, int vy, int x1, int y1, int x2, int y2, int r, int colour) {
    double a = direction(vx, vy, x1, y1);
    double b = direction(vx, vy, x2, y2);
    if (b < a) {
        std::swap(a, b);
    }
    if (b - a > 180.0) {
        // The smaller way round crosses the +x direction.
        std::swap(a, b);
        b += 360.0;
    }
    draw_arc(canvas, vx, vy, r, a, b, colour);
}

void draw_corner(Canvas& canvas, int vx, int vy, int x1, int y1, int x2, int y2, int side,
                 int colour) {
    const double l1 = std::hypot(x1 - vx, y1 - vy);
    const double l2 = std::hypot(x2 - vx, y2 - vy);
    const double ux = (x1 - vx) / l1 * side, uy = (y1 - vy) / l1 * side;
    const double wx = (x2 - vx) / l2 * side, wy = (y2 - vy) / l2 * side;
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    const int ax = round(vx + ux), ay = round(vy + uy);
    const int bx = round(vx + ux + wx), by = round(vy + uy + wy);
    const int cx = round(vx + wx), cy = round(vy + wy);
    draw_line(canvas, ax, ay, bx, by, colour);
    draw_line(canvas, bx, by, cx, cy, colour);
}

void draw_arrow(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
    draw_line(canvas, x1, y1, x2, y2, colour);
    const double back = std::atan2(y1 - y2, x1 - x2);
    for (double spread : {-0.45, 0.45}) {
        const int hx = x2 + static_cast<int>(std::lround(6 * std::cos(back + spread)));
        const int hy = y2 + static_cast<int>(std::lround(6 * std::sin(back + spread)));
        draw_line(canvas, x2, y2, hx, hy, colour);
    }
}

void flood_fill(Canvas& canvas, int x, int y, int colour) {
    if (x < 0 || x >= vpc::cga_width || y < 0 || y >= vpc::cga_height) {
        return;
    }
    const int target = canvas.get(x, y);
    if (target == colour) {
        return;
    }
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        if (px < 0 || px >= vpc::cga_width || py < 0 || py >= vpc::cga_height ||
            canvas.get(px, py) != target) {
            continue;
        }
        canvas.set(px, py, colour);
        stack.emplace_back(px + 1, py);
        stack.emplace_back(px - 1, py);
        stack.emplace_back(px, py + 1);
        stack.emplace_back(px, py - 1);
    }
}

void draw_text(Canvas& canvas, int x, int y, int colour, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = vpc::font8x8_glyph(static_cast<unsigned char>(text[i]));
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                if (glyph[gy] & (0x80 >> gx)) {
                    canvas.set(x + 8 * static_cast<int>(i) + gx, y + gy, colour);
                }
            }
        }
    }
}

// One source line split into words; a double-quoted word may hold blanks.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

std::vector<std::string> split_words(const std::string& text, int number) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                throw Refusal{"line " + std::to_string(number) + ": unclosed quote"};
            }
            words.push_back(text.substr(i, end - i + 1));
            i = end + 1;
        } else {
            std::size_t end = text.find_first_of(" \t", i);
            if (end == std::string::npos) {
                end = text.size();
            }
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

class Compiler {
  public:
    void run(const Line& line) {
        line_ = &line;
        const std::string& command = line.words[0];
        if (command == "graph") {
            arguments(1);
            graph_ = integer(1);
            graph_line_ = line.number;
            const char* name = graph_file_name(*graph_);
            if (name == nullptr || name[0] != 'z') {
                fail("graph " + std::to_string(*graph_) + " names no picture file");
            }
        } else if (command == "pixel") {
            arguments(3);
            canvas_.set(x(1), y(2), colour(3));
        } else if (command == "point") {
            arguments(3);
            const int px = x(1), py = y(2), c = colour(3);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    canvas_.set(px + dx, py + dy, c);
                }
            }
        } else if (command == "line") {
            arguments(5);
            draw_line(canvas_, x(1), y(2), x(3), y(4), colour(5));
        } else if (command == "dashed") {
            arguments(5, 7);
            const int on = line.words.size() > 6 ? integer(6) : 3;
            const int off = line.words.size() > 6 ? integer(7) : 3;
            if (on < 1 || off < 1) {
                fail("dash lengths must be at least 1");
            }
            const int c = colour(5);
            int step = 0;
            for (auto [px, py] : line_pixels(x(1), y(2), x(3), y(4))) {
                if (step % (on + off) < on) {
                    canvas_.set(px, py, c);
                }
                ++step;
            }
        } else if (command == "arrow") {
            arguments(5);
            draw_arrow(canvas_, x(1), y(2), x(3), y(4), colour(5));
        } else if (command == "rect" || command == "box") {
            arguments(5);
            const int x1 = std::min(x(1), x(3)), x2 = std::max(x(1), x(3));
            const int y1 = std::min(y(2), y(4)), y2 = std::max(y(2), y(4));
            const int c = colour(5);
            for (int py = y1; py <= y2; ++py) {
                for (int px = x1; px <= x2; ++px) {
                    if (command == "box" || py == y1 || py == y2 || px == x1 || px == x2) {
                        canvas_.set(px, py, c);
                    }
                }
            }
        } else if (command == "circle") {
            arguments(4);
            draw_circle(canvas_, x(1), y(2), length(3), colour(4));
        } else if (command == "ellipse") {
            arguments(5);
            const double cx = x(1), cy = y(2), rx = length(3), ry = length(4);
            const int steps = static_cast<int>(std::ceil(2 * std::numbers::pi * (rx + ry)));
            draw_curve(canvas_, 0.0, 2 * std::numbers::pi, steps, colour(5), [&](double a) {
                return std::pair{cx + rx * std::cos(a), cy - ry * std::sin(a)};
            });
        } else if (command == "arc") {
            arguments(6);
            const double from = real(4), to = real(5);
            if (to <= from) {
                fail("an arc runs from the smaller angle to the larger");
            }
            draw_arc(canvas_, x(1), y(2), length(3), from, to, colour(6));
        } else if (command == "angle" || command == "corner") {
            arguments(8);
            const int vx = x(1), vy = y(2), x1 = x(3), y1 = y(4), x2 = x(5), y2 = y(6);
            if ((vx == x1 && vy == y1) || (vx == x2 && vy == y2)) {
                fail("the rays of an angle need points other than the vertex");
            }
            if (command == "angle") {
                draw_angle(canvas_, vx, vy, x1, y1, x2, y2, length(7), colour(8));
            } else {
                draw_corner(canvas_, vx, vy, x1, y1, x2, y2, length(7), colour(8));
            }
        } else if (command == "fill") {
            arguments(3);
            flood_fill(canvas_, x(1), y(2), colour(3));
        } else if (command == "text") {
            arguments(4);
            const std::string& word = line.words[4];
            if (word.size() < 2 || word.front() != '"' || word.back() != '"') {
                fail("the text must stand in double quotes");
            }
            const std::string text = word.substr(1, word.size() - 2);
            const int px = x(1), py = y(2), c = colour(3);
            draw_text(canvas_, px, py, c, text);
            // Black lettering erases; lettering from off the picture has no place to stand.
            if (c != 0 && px >= 0 && px < vpc::cga_width && py >= 0 && py < vpc::cga_height) {
                labels_.push_back({px, py, c, text});
            }
        } else if (command == "caption") {
            arguments(3);
            add_caption(integer(1), integer(2), caption_text(line.words[3]));
        } else {
            fail("unknown command \"" + command + "\"");
        }
    }

    // Every cell that the programs write text into must stay background, or the text would cut
    // into the drawing.
    void check_clear() const {
        if (!graph_) {
            if (!captions_.empty()) {
                throw Refusal{"captions belong to a graph: the source needs a graph N command"};
            }
            return;
        }
        struct Cells {
            int row, column, length;
            std::string what;
        };
        std::vector<Cells> covered{{1, 1, 14, "the question number line"},
                                   {23, 0, 31, "the space-bar prompt"}};
        const std::vector<PictureCaption> shown =
            captions_.empty() ? table_captions(*graph_) : captions_;
        if (shown.empty()) {
            throw Refusal{"line " + std::to_string(graph_line_) + ": graph " +
                          std::to_string(*graph_) +
                          " has no built-in captions, and the source gives none"};
        }
        for (const PictureCaption& caption : shown) {
            covered.push_back({caption.row, caption.column, static_cast<int>(caption.text.size()),
                               "the caption \"" + caption.text + "\""});
        }
        for (const Cells& cells : covered) {
            for (int column = cells.column; column < cells.column + cells.length; ++column) {
                for (int py = 8 * cells.row; py < 8 * cells.row + 8; ++py) {
                    for (int px = 8 * column; px < 8 * column + 8; ++px) {
                        if (canvas_.get(px, py) != 0) {
                            throw Refusal{"the drawing reaches into " + cells.what + " at row " +
                                          std::to_string(cells.row) + ", column " +
                                          std::to_string(column) + " (pixel " + std::to_string(px) +
                                          ", " + std::to_string(py) + ")"};
                        }
                    }
                }
            }
        }
    }

    const Canvas& canvas() const { return canvas_; }
    const std::vector<GraphLabel>& labels() const { return labels_; }
    const std::vector<PictureCaption>& captions() const { return captions_; }

  private:
    // The text of a caption: printable ASCII, with \xHH for any other code page 437 byte.
    std::string caption_text(const std::string& word) const {
        if (word.size() < 3 || word.front() != '"' || word.back() != '"') {
            fail("the caption must stand in double quotes and hold a character");
        }
        std::string text;
        for (std::size_t i = 1; i + 1 < word.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(word[i]);
            if (c == '\\') {
                const std::string hex = word.substr(i + 1, 3);
                if (hex.size() != 3 || hex[0] != 'x' || !std::isxdigit(hex[1]) ||
                    !std::isxdigit(hex[2])) {
                    fail("a backslash in a caption starts \\xHH, a code page 437 byte");
                }
                text += static_cast<char>(std::stoi(hex.substr(1), nullptr, 16));
                i += 3;
            } else if (c < 32 || c > 126) {
                fail("write a character outside printable ASCII as \\xHH (code page 437)");
            } else {
                text += static_cast<char>(c);
            }
        }
        return text;
    }

    // A caption stands inside the grid, clear of the question number line, the prompt and
    // every other caption, since the text written later would hide the earlier.
    void add_caption(int row, int column, const std::string& text) {
        const int length = static_cast<int>(text.size());
        if (row < 0 || row >= caption_rows || column < 0 || column + length > caption_columns) {
            fail("a caption stands within rows 0-24 and columns 0-39, this one runs to column " +
                 std::to_string(column + length - 1));
        }
        struct Taken {
            int row, column, length;
            std::string what;
        };
        std::vector<Taken> taken{{1, 1, 14, "the question number line"},
                                 {23, 0, 31, "the space-bar prompt"}};
        for (const PictureCaption& other : captions_) {
            taken.push_back({other.row, other.column, static_cast<int>(other.text.size()),
                             "the caption \"" + other.text + "\""});
        }
        for (const Taken& t : taken) {
            if (t.row == row && column < t.column + t.length && t.column < column + length) {
                fail("the caption \"" + text + "\" overlaps " + t.what);
            }
        }
        captions_.push_back({row, column, text});
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw Refusal{"line " + std::to_string(line_->number) + ": " + message};
    }

    void arguments(std::size_t count, std::size_t most = 0) const {
        const std::size_t given = line_->words.size() - 1;
        if (given == count || (most != 0 && given == most)) {
            return;
        }
        fail(line_->words[0] + " takes " + std::to_string(count) +
             (most != 0 ? " or " + std::to_string(most) : "") + " arguments, not " +
             std::to_string(given));
    }

    const std::string& word(std::size_t i) const { return line_->words[i]; }

    double real(std::size_t i) const {
        const std::string& w = word(i);
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(w, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != w.size() || w.empty()) {
            fail("\"" + w + "\" is not a number");
        }
        return value;
    }

    int integer(std::size_t i) const {
        const std::string& w = word(i);
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(w, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != w.size() || w.empty()) {
            fail("\"" + w + "\" is not a whole number");
        }
        return value;
    }

    // A coordinate: a whole number of pixels, or `prefix`N[+k|-k] on the text grid.
    int coordinate(std::size_t i, char prefix) const {
        const std::string& w = word(i);
        if (w.empty() || w[0] != prefix) {
            return integer(i);
        }
        std::size_t sign = w.find_first_of("+-", 1);
        const std::string cell =
            w.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
        const std::string offset = sign == std::string::npos ? "0" : w.substr(sign);
        const bool digits =
            !cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos;
        const bool offset_digits =
            offset.size() == 1 || offset.find_first_not_of("0123456789", 1) == std::string::npos;
        if (!digits || !offset_digits) {
            fail("\"" + w + "\" is not a coordinate");
        }
        return 8 * std::stoi(cell) + std::stoi(offset);
    }

    int x(std::size_t i) const { return coordinate(i, 'c'); }
    int y(std::size_t i) const { return coordinate(i, 'r'); }

    int length(std::size_t i) const {
        const int value = integer(i);
        if (value < 1) {
            fail("a length must be at least 1");
        }
        return value;
    }

    int colour(std::size_t i) const {
        static const std::array<std::string, 4> names{"black", "cyan", "magenta", "white"};
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (word(i) == names[c] || word(i) == std::to_string(c)) {
                return static_cast<int>(c);
            }
        }
        fail("\"" + word(i) + "\" is not a colour (0-3, black, cyan, magenta, white)");
    }

    Canvas canvas_;
    std::vector<GraphLabel> labels_;
    std::vector<PictureCaption> captions_;
    std::optional<int> graph_;
    int graph_line_ = 0;
    const Line* line_ = nullptr;
};

std::vector<std::uint8_t> compile(const std::string& source_text) {
    Compiler compiler;
    std::istringstream in(source_text);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // A '#' starts a comment unless it stands inside a quoted text.
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') {
                quoted = !quoted;
            } else if (text[i] == '#' && !quoted) {
                text.erase(i);
                break;
            }
        }
        Line line{number, split_words(text, number)};
        if (!line.words.empty()) {
            compiler.run(line);
        }
    }
    compiler.check_clear();
    std::vector<std::uint8_t> records = make_graph_records(compiler.canvas().data());
    append_graph_labels(compiler.labels(), records);
    append_graph_captions(compiler.captions(), records);
    if (records.size() / graph_record_size > graph_record_limit) {
        throw Refusal{"the picture needs more than " + std::to_string(graph_record_limit) +
                      " records"};
    }
    return records;
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_figure SOURCE OUTPUT\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "make_figure: " << source << ": cannot open\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<std::uint8_t> records;
    try {
        records = compile(text.str());
    } catch (const Refusal& refusal) {
        std::cerr << "make_figure: " << source << ": " << refusal.message << "\n";
        return 1;
    }

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()),
              static_cast<std::streamsize>(records.size()));
    out.close();
    if (!out) {
        std::cerr << "make_figure: " << output << ": cannot write\n";
        return 1;
    }
    return 0;
}
