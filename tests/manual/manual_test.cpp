// The manual is made from whatever data/ holds: a page and a PNG for every figure a question's
// record names, every program's help pages, and a PDF that opens and renders page by page.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/dos_text.h"
#include "formats/question_bank.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

// Returns the command's exit code, or -1 when it did not exit by itself, for example on a signal.
// std::system gives a wait status, not the code, so it has to be unpacked before a test can
// compare it with 0 or 1.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the manual from `data` into `out`; its messages go to out.err.
int make_manual(const fs::path& data, const fs::path& out) {
    // The message file takes its name from `out` but lies beside it: for `x/manual` it is
    // `x/manual.err`. It can therefore be read even when no output folder was made, and it does
    // not mix with the output. The shell opens it before the program starts, so the parent of
    // `out` must exist already.
    return run(std::string(ZOL_MAKE_MANUAL) + " " + data.string() + " " + out.string() +
               " 9.8.7 2>" + out.string() + ".err");
}

// Graph number by question, as the bank files' record headers give it.
std::map<int, int> figures_in(const fs::path& data) {
    std::map<int, int> figures;
    std::vector<BankLine> buffer(bank_slots);
    // Names 1 to 4 of bank_file_names are read, with fifteen records in each. The result is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    for (int n = 1; n <= 4; ++n) {
        std::int16_t starts[16] = {};
        EXPECT_EQ(load_bank_file(buffer.data(), (data / bank_file_names[n]).c_str(), starts),
                  FileResult::ok);
        for (int k = 0; k < 15; ++k) {
            const int graph = read_record_header(bank_line(buffer.data(), starts[k])).graph_number;
            // Graphs 1 to 10 belong to the question and 21 to 24 to its solution; png_name and
            // heading divide them at 21 too. Any other number, 0 among them, leaves the question
            // out of the map.
            if ((graph >= 1 && graph <= 10) || (graph >= 21 && graph <= 24)) {
                // Questions are counted on through the files: the first record of file 2 is (2 -
                // 1) * 15 + 0 + 1 = 16, and the last record of file 4 is 60.
                figures[(n - 1) * 15 + k + 1] = graph;
            }
        }
    }
    return figures;
}

// Question 7 of test 1 gives test1-question-07.png with graph 3 and test1-solution-07.png with
// graph 22. The number is padded to two digits.
std::string png_name(int question, int graph, int test = 1) {
    char name[32];
    std::snprintf(name, sizeof name, "test%d-%s-%02d.png", test,
                  graph >= 21 ? "solution" : "question", question);
    return name;
}

// The colon right after the question number matters to page_with, which looks for this text
// anywhere on a page: without it, question 1 would also be found in the heading of question 12.
std::string heading(int question, int graph, int test = 1) {
    return "Test " + std::to_string(test) + ", question " + std::to_string(question) +
           (graph >= 21 ? ": the figure of the solution" : ": the figure");
}

// The PDF's text, page by page, as poppler reads it.
std::vector<std::string> page_texts(const fs::path& pdf) {
    const fs::path text = pdf.string() + ".txt";
    EXPECT_EQ(run("pdftotext -layout -enc UTF-8 " + pdf.string() + " " + text.string()), 0);
    std::vector<std::string> pages;
    std::istringstream all(read_whole_file(text));
    std::string page;
    // pdftotext ends each page with a form feed, so splitting there gives one string a page, with
    // page 1 at index 0.
    while (std::getline(all, page, '\f')) {
        pages.push_back(page);
    }
    // Blanks after the last form feed are not a page. Counted as one, they would upset the
    // comparison with the number of rendered pages.
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) {
        pages.pop_back();
    }
    return pages;
}

// The share of dark pixels on each page as pdftoppm renders it in grey.
std::vector<double> page_ink(const fs::path& pdf) {
    // Everything in this folder is taken for a rendered page below, so it must hold nothing else;
    // each test has its own scratch folder.
    const fs::path dir = pdf.parent_path() / "rendered";
    fs::create_directories(dir);
    EXPECT_EQ(run("pdftoppm -r 30 -gray " + pdf.string() + " " + (dir / "page").string()), 0);
    std::vector<fs::path> files(fs::directory_iterator(dir), fs::directory_iterator{});
    // A directory is listed in no fixed order. pdftoppm pads its page numbers to equal width, so
    // sorting by name is sorting by page, and entry i of the result is page i + 1.
    std::sort(files.begin(), files.end());
    std::vector<double> ink;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        in >> magic >> width >> height >> maximum;
        // Exactly one blank stands between the header and the pixels. It is taken with get()
        // because skipping blanks with >> could also swallow pixels whose value happens to be that
        // of a blank.
        in.get();
        const std::vector<char> pixels{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(magic, "P5") << file;
        EXPECT_EQ(static_cast<int>(pixels.size()), width * height) << file;
        std::size_t dark = 0;
        for (const char p : pixels) {
            // The cast is needed where char is signed: a light pixel of 200 would be read as -56
            // and counted as dark.
            dark += static_cast<unsigned char>(p) < 128 ? 1 : 0;
        }
        ink.push_back(
            pixels.empty() ? 0.0 : static_cast<double>(dark) / static_cast<double>(pixels.size()));
    }
    return ink;
}

// A picture that could not be read stays all zero, so the size checks of the caller fail on it.
struct Picture {
    int width = 0;
    int height = 0;
    double ink = 0;  // the share of pixels that are not white
};

// The one image on page `page` (from 1), as pdfimages takes it out of the PDF.
Picture image_on_page(const fs::path& pdf, int page) {
    const fs::path prefix = pdf.parent_path() / ("image-" + std::to_string(page));
    const std::string p = std::to_string(page);
    EXPECT_EQ(run("pdfimages -f " + p + " -l " + p + " " + pdf.string() + " " + prefix.string()),
              0);
    // pdfimages numbers its files from 000, so this is the first image of the page. A missing file
    // leaves `magic` empty and ends in the zero Picture below.
    std::ifstream in(prefix.string() + "-000.ppm", std::ios::binary);
    Picture picture;
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    const std::vector<char> pixels{std::istreambuf_iterator<char>(in), {}};
    // Each pixel takes three bytes: a 1280 by 800 picture must have 3,072,000 of them after the
    // header. A cut or padded file is refused here, before the loop steps through it in threes.
    if (magic != "P6" || pixels.size() != 3u * picture.width * picture.height) {
        return {};
    }
    std::size_t coloured = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        // The AND of the three bytes is 0xFF only when red, green and blue are all 0xFF, which is
        // white. The right side is cast to char so that both sides have the same sign.
        coloured += (pixels[i] & pixels[i + 1] & pixels[i + 2]) != static_cast<char>(0xFF);
    }
    picture.ink = static_cast<double>(coloured) / static_cast<double>(pixels.size() / 3);
    return picture;
}

// Reads the size from the header alone, without decoding the image. Anything too short or without
// the PNG signature gives 0 by 0.
std::pair<int, int> png_size(const fs::path& png) {
    const std::string bytes = read_whole_file(png);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    // PNG stores numbers with the high byte first. The width bytes 0, 0, 5, 0 give 5 * 256 = 1280,
    // and the height bytes 0, 0, 3, 32 give 3 * 256 + 32 = 800.
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    // The signature takes 8 bytes and the length and type of the first chunk another 8, so the
    // width is at 16 and the height at 20.
    return {be32(16), be32(20)};
}

// Lists every entry whatever its extension, so a stray file in the folder also breaks a comparison
// with the expected set.
std::set<std::string> pngs_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Text extraction does not keep runs of blanks, so they are compared as one.
std::string single_spaced(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r';
        if (!blank) {
            // A blank is added only after a character that is not one, so leading blanks vanish
            // and a run becomes a single space: "  Test 1,\n  question 2" becomes "Test 1,
            // question 2". One space can remain at the end.
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// Gives the index of the first page that holds the text, from 0, or -1. Both sides are reduced to
// single blanks, so a heading broken over two lines is still found. The PDF tools count from 1,
// hence the `page + 1` given to image_on_page.
int page_with(const std::vector<std::string>& pages, const std::string& text) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (single_spaced(pages[i]).find(single_spaced(text)) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works out from the bank files which figures must exist, then checks them three ways: the PNG
// files, the page headings and the images inside the PDF. The help pages are checked by their
// titles.
TEST(Manual, ShippedContentGivesEveryFigureAndEveryHelpPage) {
    ScratchFolder folder;
    const fs::path out = folder.path() / "manual";
    ASSERT_EQ(make_manual(ZOL_DATA_DIR, out), 0) << read_whole_file(out.string() + ".err");
    const fs::path pdf = out / "zolmath-manual.pdf";

    // Test 1's figures, and those of every further form whose folder holds its bank files.
    std::map<int, std::map<int, int>> forms;
    forms[1] = figures_in(ZOL_DATA_DIR);
    ASSERT_FALSE(forms[1].empty()) << "the shipped questions have figures";
    for (int test : {2, 3}) {
        const fs::path form = fs::path(ZOL_DATA_DIR) / ("test" + std::to_string(test));
        bool banks = true;
        // A form counts only when all four of its bank files are there; a partly filled folder is
        // expected to bring no figures.
        for (int n = 1; n <= 4; ++n) {
            banks = banks && fs::is_regular_file(form / bank_file_names[n]);
        }
        if (banks) {
            forms[test] = figures_in(form);
        }
    }
    std::set<std::string> expected_pngs;
    for (const auto& [test, figures] : forms) {
        for (const auto& [question, graph] : figures) {
            expected_pngs.insert(png_name(question, graph, test));
        }
    }
    // Whole sets are compared, so a figure too many fails as well as one missing.
    EXPECT_EQ(pngs_in(out / "figures"), expected_pngs);
    for (const std::string& name : expected_pngs) {
        EXPECT_EQ(png_size(out / "figures" / name), std::make_pair(1280, 800)) << name;
    }

    const std::vector<std::string> pages = page_texts(pdf);
    const std::vector<double> ink = page_ink(pdf);
    // This must hold before pages are looked up by index: a page found in the text is used as a
    // page number in the PDF.
    ASSERT_EQ(ink.size(), pages.size()) << "every page renders";
    for (std::size_t i = 0; i < ink.size(); ++i) {
        EXPECT_GT(ink[i], 0.002) << "page " << i + 1 << " is blank";
    }
    for (const auto& [test, figures] : forms) {
        for (const auto& [question, graph] : figures) {
            const int page = page_with(pages, heading(question, graph, test));
            ASSERT_GE(page, 0) << "no page for the figure of test " << test << ", question "
                               << question;
            // The picture itself is on the page, whole and drawn.
            const Picture picture = image_on_page(pdf, page + 1);
            EXPECT_EQ(picture.width, 1280) << "test " << test << ", question " << question;
            EXPECT_EQ(picture.height, 800) << "test " << test << ", question " << question;
            EXPECT_GT(picture.ink, 0.002) << "test " << test << ", question " << question;
        }
    }
    // Each program's help pages are there in their own words: the title line of every page.
    for (const char* help :
         {"intro.hlp", "menu1.hlp", "zol_m.hlp", "zol_mx.hlp", "zol_mt.hlp", "zol_ms.hlp"}) {
        DosTextFile file;
        ASSERT_EQ(file.open((fs::path(ZOL_DATA_DIR) / help).c_str()), FileResult::ok) << help;
        char index[75];
        ASSERT_TRUE(file.read_line(index, sizeof index));
        std::vector<std::string> lines(2);
        char slot[75];
        while (file.read_line(slot, sizeof slot)) {
            lines.emplace_back(slot);
        }
        // The index line holds line numbers in three-column fields, at columns 0, 3, 6 and so on.
        // At most nine are read, and a 0 ends the list sooner.
        for (int p = 0; p < 9 && field_at(index, 3 * p) != 0; ++p) {
            std::string title = lines.at(static_cast<std::size_t>(field_at(index, 3 * p)));
            title = title.substr(title.find_first_not_of(' '));
            title = title.substr(0, title.find_last_not_of(" \r\n") + 1);
            EXPECT_GE(page_with(pages, title), 0) << help << " page " << p << ": " << title;
        }
    }
}

// Copies the shipped content, then lets a test change it.
fs::path copy_of_data(const fs::path& where) {
    // Only the files directly in the data folder are copied. The folders of further forms are left
    // behind, so a copy holds test 1 alone until a test adds more.
    const fs::path data = where / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(ZOL_DATA_DIR)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), data / entry.path().filename());
        }
    }
    return data;
}

// Gives question 1 (the first record of the first bank file) graph `graph`.
void set_first_question_graph(const fs::path& data, int graph) {
    const fs::path bank = data / "zolm05.dat";
    std::string bytes = read_whole_file(bank);
    std::size_t header = 0;
    // Skips two lines, so `header` is the offset where the third line begins, which is the header
    // of the first record.
    for (int line = 0; line < 2; ++line) {
        header = bytes.find('\n', header) + 1;
    }
    char field[4];
    std::snprintf(field, sizeof field, "%3d", graph);
    // Field eight starts at column 7 * 3 = 21. Graph 3 is written as two blanks and a 3, the same
    // length as the old field, so nothing after it in the file moves.
    bytes.replace(header + 21, 3, field);  // graph_number: the eighth three-column field
    write_file(bank.string(), bytes);
}

TEST(Manual, FollowsTheContentItIsBuiltFrom) {
    ScratchFolder folder;
    const fs::path data = copy_of_data(folder.path());
    // Question 1 must start without a figure; otherwise its PNG and page would not prove that the
    // edit was followed.
    ASSERT_EQ(figures_in(data).count(1), 0u) << "question 1 has no figure in the shipped content";
    set_first_question_graph(data, 3);
    ASSERT_EQ(figures_in(data).at(1), 3);

    const fs::path out = folder.path() / "manual";
    // A PNG left from an earlier build of a figure that is gone is removed.
    fs::create_directories(out / "figures");
    // There are only sixty questions, so no content can call for this name and the build has no
    // reason to write it again.
    write_file((out / "figures" / "test1-question-99.png").string(), "old");
    ASSERT_EQ(make_manual(data, out), 0) << read_whole_file(out.string() + ".err");
    const std::set<std::string> pngs = pngs_in(out / "figures");
    EXPECT_EQ(pngs.count("test1-question-01.png"), 1u);
    EXPECT_EQ(pngs.count("test1-question-99.png"), 0u);
    EXPECT_GE(page_with(page_texts(out / "zolmath-manual.pdf"), heading(1, 3)), 0);
}

// A second form in test2/ brings its figures, each named by its test as well as its question;
// one that does not hold its bank files yet brings none.
TEST(Manual, CoversTheFiguresOfEveryForm) {
    ScratchFolder folder;
    const fs::path data = copy_of_data(folder.path());
    fs::create_directories(data / "test2");
    fs::create_directories(data / "test3");
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".dat" || ext == ".g2"))
            fs::copy_file(entry.path(), data / "test2" / entry.path().filename());
    }
    // One bank file of four is not enough: test3 must add nothing.
    fs::copy_file(data / "zolm05.dat", data / "test3/zolm05.dat");
    const fs::path out = folder.path() / "manual";
    ASSERT_EQ(make_manual(data, out), 0) << read_whole_file(out.string() + ".err");
    const std::map<int, int> figures = figures_in(data);
    const std::vector<std::string> pages = page_texts(out / "zolmath-manual.pdf");
    const std::set<std::string> pngs = pngs_in(out / "figures");
    for (const auto& [question, graph] : figures) {
        for (int test : {1, 2}) {
            EXPECT_EQ(pngs.count(png_name(question, graph, test)), 1u) << test << " " << question;
            EXPECT_GE(page_with(pages, heading(question, graph, test)), 0)
                << test << " " << question;
        }
    }
    // Two forms with the same figures give twice their number. A PNG for test3 would make the
    // count too high.
    EXPECT_EQ(pngs.size(), 2 * figures.size());
}

// With SOURCE_DATE_EPOCH, as a package build sets it, the same content gives the same PDF.
TEST(Manual, IsTheSameFileFromTheSameContentAndDate) {
    ScratchFolder folder;
    // The variable is set in this process because the programs started through run inherit it.
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798617600", 1), 0);
    const int first = make_manual(ZOL_DATA_DIR, folder.path() / "first");
    const int second = make_manual(ZOL_DATA_DIR, folder.path() / "second");
    // Cleared before the assertions, which may leave the test early and would otherwise pass the
    // date on to later tests.
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 0);
    const std::string pdf = read_whole_file((folder.path() / "first/zolmath-manual.pdf").string());
    EXPECT_EQ(pdf, read_whole_file((folder.path() / "second/zolmath-manual.pdf").string()));
    // 1798617600 seconds are 20817 whole days and 28800 seconds, which is 08:00:00 UTC, the 080000
    // looked for here.
    EXPECT_NE(pdf.find("/CreationDate (20261230080000"), std::string::npos)
        << "dated by SOURCE_DATE_EPOCH";
}

TEST(Manual, MissingContentIsNamedAndNothingIsClaimed) {
    struct Case {
        const char* removed;
        int graph_of_question_1;
    };
    // The figure file zolm03.g2 is missed only when a question uses graph 3, so that case gives it
    // to question 1. The other two need no figure and set 0.
    for (const Case& c : {Case{"zolm03.g2", 3}, Case{"zolm06.dat", 0}, Case{"zol_mt.hlp", 0}}) {
        ScratchFolder folder;
        const fs::path data = copy_of_data(folder.path());
        set_first_question_graph(data, c.graph_of_question_1);
        fs::remove(data / c.removed);
        const fs::path out = folder.path() / "manual";
        // Failure is exit code 1, a message that names the missing file and no PDF, so a caller
        // cannot take a partial manual for a finished one.
        EXPECT_EQ(make_manual(data, out), 1) << c.removed;
        EXPECT_NE(read_whole_file(out.string() + ".err").find(c.removed), std::string::npos)
            << read_whole_file(out.string() + ".err");
        EXPECT_FALSE(fs::exists(out / "zolmath-manual.pdf")) << c.removed;
    }
}

}  // namespace

}  // namespace zol
