/*
 * Gathers what the manual prints from the data folder and draws its figures into memory.
 * read_manual_content loads the help files through read_help, then passes each test's folder to
 * read_figures, which goes through the question banks and has draw_figure render the records whose
 * graph number has a picture. The order of these calls is the order of the manual. Missing or
 * unusable input ends in fail, whose exception leaves the caller with no half-filled content.
 */
#include "tools/make_manual/manual_content.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "formats/graph_records.h"
#include "formats/help_file.h"
#include "formats/picture_captions.h"
#include "formats/question_bank.h"
#include "shared/figure.h"
#include "tools/common/figure_screen.h"
#include "tools/make_manual/utf8.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

struct HelpSource {
    const char* title;
    const char* lead;
    const char* file;
    int slots;  // as many as the program loads the file into
};

// In the order a new student meets them; the file names are those the programs open.
constexpr HelpSource help_sources[] = {
    {"A tour of ZOL MATH",
     "Menu option A, Introduction, shows this tour a page at a time: the space bar goes on, Esc "
     "goes back to the menu.",
     "intro.hlp", long_help_slots},
    {"The menu", "F1 on the menu shows this page.", "menu1.hlp", long_help_slots},
    {"Test Mode",
     "Menu option B. The first page shows when Test Mode starts; F1 on a question shows the "
     "second, the keys.",
     "zol_m.hlp", help_slots},
    {"Explanation Mode",
     "Menu option C, once the test or the tutorial is complete. The first page shows when it "
     "starts; F1 on a question shows the second, the keys.",
     "zol_mx.hlp", help_slots},
    {"Tutorial Mode",
     "Menu option D. The first page shows when a tutorial starts; F1 on a question shows the "
     "second, the keys.",
     "zol_mt.hlp", help_slots},
    {"Score & Analysis",
     "Menu option E, once the test or the tutorial is complete. The first page shows when it "
     "starts; F9 there shows the second, about printing.",
     "zol_ms.hlp", help_slots},
};

[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// Both line end characters are stripped in either order, so a blank line comes back as an empty
// string and still takes up a row of its page.
std::string without_line_end(const char* slot) {
    std::string line = slot;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

ManualSection read_help(const fs::path& data_dir, const HelpSource& source) {
    const fs::path path = data_dir / source.file;
    HelpTable table{path.c_str(), source.slots,
                    std::make_unique<HelpLine[]>(static_cast<std::size_t>(source.slots))};
    // A path that is missing or is a folder is turned away here, before the loader gets to see it.
    if (!fs::is_regular_file(path) || load_help_file(table) != FileResult::ok) {
        fail(path, "cannot read the help file");
    }
    ManualSection section{source.title, source.lead, source.file, {}};
    // Pages are taken until one has no first line, so a page listed after such a gap is not read.
    for (int page = 0; page < help_page_limit; ++page) {
        const int first = help_page_line(table, page, false);
        const int last = help_page_line(table, page, true);
        if (first <= 0) {
            break;
        }
        HelpPageLines text;
        // The last line comes from the file's own index, so the slot count also bounds the loop
        // and keeps a too large number from reading past the table. First 5 and last 7 give three
        // lines.
        for (int k = first; k <= last && k < source.slots; ++k) {
            text.push_back(without_line_end(table.lines[static_cast<std::size_t>(k)]));
        }
        section.pages.push_back(std::move(text));
    }
    if (section.pages.empty()) {
        fail(path, "the index line names no page");
    }
    return section;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!fs::is_regular_file(path) || !in) {
        fail(path, "cannot read the picture file");
    }
    // Each char is converted to an unsigned byte, so values above 127 survive; an empty file gives
    // an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Graphs 11-20 name no file; 21 on belong to worked solutions.
constexpr int last_question_graph = 10;
constexpr int first_solution_graph = 21;

// 10 and 21 have a picture; 0 and 11 to 20 do not, and a question with such a number is passed
// over without an error.
bool has_picture(int graph) {
    return (graph >= 1 && graph <= last_question_graph) ||
           (graph >= first_solution_graph && graph <= last_graph_number);
}

ManualFigure draw_figure(const fs::path& data_dir, int test, int question, int graph) {
    ManualFigure figure;
    figure.test = test;
    figure.question = question;
    figure.graph = graph;
    figure.with_solution = graph >= first_solution_graph;
    const std::vector<std::uint8_t> records = read_bytes(data_dir / graph_file_name(graph));
    figure.picture = draw_figure_screen(records.data(), records.size(), graph, question,
                                        GraphProgram::tutorial, false);
    // Listed under the picture without the blanks that place them on it.
    for (const PictureCaption& caption : picture_captions(records.data(), records.size(), graph)) {
        // A caption of blanks alone is dropped. For two blanks, AB and one blank, first is 2 and
        // the last non-blank is 3, so 3 - 2 + 1 = 2 characters are kept.
        const std::string text = caption.text;
        const std::size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) {
            figure.captions.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
        }
    }
    return figure;
}

void read_figures(const fs::path& data_dir, int test, std::vector<ManualFigure>& figures) {
    std::unique_ptr<BankLine[]> buffer(new BankLine[bank_slots]());
    for (int n = 1; n <= bank_count; ++n) {
        const fs::path path = data_dir / bank_file_names[n];
        // Cleared for each file, so an entry the loader leaves unset counts as missing below
        // instead of keeping the previous file's value.
        std::int16_t starts[16] = {};
        if (!fs::is_regular_file(path) ||
            load_bank_file(buffer.get(), path.c_str(), starts) != FileResult::ok) {
            fail(path, "cannot read the question bank file");
        }
        for (int k = 0; k < records_per_bank; ++k) {
            // Numbers run on across the bank files: the first record of file 2 follows the last
            // record of file 1.
            const int question = (n - 1) * records_per_bank + k + 1;
            if (starts[k] == 0) {
                fail(path,
                     "the bank header gives no record for question " + std::to_string(question));
            }
            const RecordHeader header = read_record_header(bank_line(buffer.get(), starts[k]));
            if (has_picture(header.graph_number)) {
                figures.push_back(draw_figure(data_dir, test, question, header.graph_number));
            }
        }
    }
}

}  // namespace

ManualContent read_manual_content(const fs::path& data_dir) {
    ManualContent content;
    for (const HelpSource& source : help_sources) {
        content.sections.push_back(read_help(data_dir, source));
    }
    read_figures(data_dir, 1, content.figures);
    for (int test : {2, 3}) {
        const fs::path form = data_dir / ("test" + std::to_string(test));
        // The last bank file decides whether a form is read at all. Once it is there, a gap among
        // the earlier files is an error, not a reason to skip the form.
        if (fs::is_regular_file(form / bank_file_names[bank_count])) {
            read_figures(form, test, content.figures);
        }
    }
    return content;
}

std::string help_line_text(const std::string& line) {
    std::string text;
    for (const char c : line) {
        if (c != '{' && c != '}' && c != '@') {
            // The cast keeps codes above 127 from turning negative where char is signed.
            append_cp437(text, static_cast<unsigned char>(c));
        }
    }
    return text;
}

}  // namespace zol
