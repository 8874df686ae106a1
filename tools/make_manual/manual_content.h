// What the student's manual is made of, read from the shipped content: the help pages of each
// program, and the figure of every question whose record names one, drawn with its captions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zol {

// One help page: its lines as the help file holds them, markup ({ } @) included, no line ends.
using HelpPageLines = std::vector<std::string>;

struct ManualSection {
    std::string title;
    std::string lead;  // where the pages come up
    std::string help_file;
    std::vector<HelpPageLines> pages;
};

struct ManualFigure {
    int test = 1;  // the form: 1 in the data folder, 2 and 3 in its test2/ and test3/
    int question = 0;
    int graph = 0;
    bool with_solution = false;         // graphs 21-24: shown with the worked solution
    std::vector<std::uint8_t> picture;  // the 16 KB mode-4 buffer, captions drawn in
    std::vector<std::string> captions;  // code page 437, in the order they are drawn
};

struct ManualContent {
    std::vector<ManualSection> sections;
    std::vector<ManualFigure> figures;  // by test, then by question number
};

// Reads everything from `data_dir`, the figures of test 1 there and of tests 2 and 3 in its
// test2/ and test3/ where these hold their bank files; throws std::runtime_error naming the file
// that is missing or does not hold what the manual needs.
ManualContent read_manual_content(const std::filesystem::path& data_dir);

// A help line as plain text: markup removed, code page 437 turned into UTF-8.
std::string help_line_text(const std::string& line);

}  // namespace zol
