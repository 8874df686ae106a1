#include "tools/make_manual/manual_content.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "formats/dos_text.h"
#include "formats/graph_captions.h"
#include "formats/graph_picture.h"
#include "formats/graph_records.h"
#include "formats/question_bank.h"
#include "platform/cga.h"
#include "tools/common/figure_text.h"
#include "tools/make_manual/utf8.h"

namespace {

namespace fs = std::filesystem;

struct HelpSource {
    const char* title;
    const char* lead;
    const char* file;
    int lines_loaded;  // as many lines as the program loads from it
};

// In the order a new student meets them; the file names are those the programs open.
constexpr HelpSource help_sources[] = {
    {"A tour of ZOL MATH",
     "Menu option A, Introduction, shows this tour a page at a time: the space bar goes on, Esc "
     "goes back to the menu.",
     "intro.hlp", 74},
    {"The menu", "F1 on the menu shows this page.", "menu1.hlp", 74},
    {"Test Mode",
     "Menu option B. The first page shows when Test Mode starts; F1 on a question shows the "
     "second, the keys.",
     "zol_m.hlp", 49},
    {"Explanation Mode",
     "Menu option C, once the test or the tutorial is complete. The first page shows when it "
     "starts; F1 on a question shows the second, the keys.",
     "zol_mx.hlp", 49},
    {"Tutorial Mode",
     "Menu option D. The first page shows when a tutorial starts; F1 on a question shows the "
     "second, the keys.",
     "zol_mt.hlp", 49},
    {"Score & Analysis",
     "Menu option E, once the test or the tutorial is complete. The first page shows when it "
     "starts; F9 there shows the second, about printing.",
     "zol_ms.hlp", 49},
};

// The index line names at most nine pages: first lines in fields 0-8, last lines in 9-17.
constexpr int help_index_pages = 9;
constexpr int help_slot_size = 75;
constexpr int bank_files = 4;
constexpr int questions_per_bank = 15;

[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

std::string without_line_end(const char* slot) {
    std::string line = slot;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

ManualSection read_help(const fs::path& data_dir, const HelpSource& source) {
    const fs::path path = data_dir / source.file;
    DosTextFile file;
    if (!fs::is_regular_file(path) || file.open(path.c_str()) != OpenResult::ok) {
        fail(path, "cannot read the help file");
    }
    std::vector<std::string> lines(1);  // line numbers count from 1
    char slot[help_slot_size];
    while (static_cast<int>(lines.size()) <= source.lines_loaded &&
           file.read_line(slot, help_slot_size)) {
        lines.emplace_back(slot);
    }
    if (lines.size() < 2) {
        fail(path, "the help file is empty");
    }
    ManualSection section{source.title, source.lead, source.file, {}};
    const char* index = lines[1].c_str();
    for (int page = 0; page < help_index_pages; ++page) {
        const int first = field_at(index, 3 * page);
        const int last = field_at(index, 3 * (page + help_index_pages));
        if (first == 0) {
            break;
        }
        HelpPageLines text;
        for (int k = first; k <= last && k < static_cast<int>(lines.size()); ++k) {
            text.push_back(without_line_end(lines[static_cast<std::size_t>(k)].c_str()));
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
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool has_picture(int graph) {
    return (graph >= 1 && graph <= 10) || (graph >= 21 && graph <= 24);
}

ManualFigure draw_figure(const fs::path& data_dir, int question, int graph) {
    ManualFigure figure;
    figure.question = question;
    figure.graph = graph;
    figure.with_solution = graph >= 21;
    const std::vector<std::uint8_t> records =
        read_bytes(data_dir / graph_file_name(GraphProgram::tutorial, graph));
    figure.picture.assign(vpc::cga_buffer_size, 0);
    apply_graph_records(records.data(), records.size(), figure.picture.data());
    write_figure_captions(figure.picture.data(), graph, question);
    for (const GraphCaption& caption : graph_captions(graph)) {
        figure.captions.emplace_back(caption.text);
    }
    return figure;
}

void read_figures(const fs::path& data_dir, std::vector<ManualFigure>& figures) {
    std::unique_ptr<BankLine[]> buffer(new BankLine[bank_slots]());
    for (int n = 1; n <= bank_files; ++n) {
        const fs::path path = data_dir / bank_file_names[n];
        DosTextFile probe;
        if (!fs::is_regular_file(path) || probe.open(path.c_str()) != OpenResult::ok) {
            fail(path, "cannot read the question bank file");
        }
        std::int16_t starts[16] = {};
        read_bank_file(buffer.get(), path.c_str(), starts);
        for (int k = 0; k < questions_per_bank; ++k) {
            if (starts[k] == 0) {
                fail(path, "the bank header gives no record for question " +
                               std::to_string((n - 1) * questions_per_bank + k + 1));
            }
            const RecordHeader header = read_record_header(bank_line(buffer.get(), starts[k]));
            if (has_picture(header.graph_number)) {
                figures.push_back(draw_figure(data_dir, (n - 1) * questions_per_bank + k + 1,
                                              header.graph_number));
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
    read_figures(data_dir, content.figures);
    return content;
}

std::string help_line_text(const std::string& line) {
    std::string text;
    for (const char c : line) {
        if (c != '{' && c != '}' && c != '@') {
            append_cp437(text, static_cast<unsigned char>(c));
        }
    }
    return text;
}
