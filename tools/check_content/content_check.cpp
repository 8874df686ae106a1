/*
 * Checks a content folder against the rules the programs rely on and collects what is wrong as a
 * list of problems, without stopping at the first. The bank files are read first, and their
 * records fill a table of keys and topics and mark the figures in use. The analysis table, the
 * balance of the form and the picture files are then compared with those results. The form number
 * taken from the analysis table's title finally decides which help files are expected and which
 * test they must name. File names are relative, so all of it depends on the current folder being
 * set first.
 */
#include "tools/check_content/content_check.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "formats/analysis_table.h"
#include "formats/data_file.h"
#include "formats/dos_text.h"
#include "formats/graph_captions.h"
#include "formats/graph_records.h"
#include "formats/question_bank.h"
#include "platform/headless.h"
#include "platform/vpc.h"
#include "shared/text_windows.h"
#include "tools/check_content/window_render.h"

namespace zol {

namespace {

constexpr int max_line = bank_max_line_length;

// The form's blueprint: how many of the sixty questions each topic holds, and how often each
// letter is the key among the thirty odd and among the thirty even questions.
constexpr std::array<int, 7> topic_counts = {0, 14, 10, 9, 9, 14, 4};
// Thirty questions of one parity shared among five letters give 30 / 5 = 6. The topic counts above
// add up to 60 in the same way, with index 0 left unused so that a topic number is its own index.
constexpr int times_each_letter = 6;
constexpr int longest_run = 2;  // a key letter may repeat on two questions of a parity in a row

// Collects the problems in the order the checks find them. A line or question of 0 means that the
// problem belongs to no particular one, and describe leaves that part out.
struct Checker {
    std::vector<ContentProblem> problems;
    void report(const std::string& file, int line, int question, const std::string& message) {
        problems.push_back({file, line, question, message});
    }
};

// The name is looked up in the current folder, which check_content has set. A directory of that
// name does not count as the file.
bool exists(const std::string& name) {
    return std::filesystem::is_regular_file(name);
}

// The shown width of a line: markup takes no column, a symbol takes one.
int shown_width(const char* line, bool symbols) {
    int width = 0;
    for (const char* p = line; *p != '\0' && *p != '\n'; ++p) {
        // With symbols on, "{x}~4" is 2 columns wide: the braces and the "~" are skipped, while
        // the x and the symbol code 4 count. With symbols off the "~" is an ordinary character and
        // the width is 3.
        if (*p == '{' || *p == '}' || *p == '@')
            continue;
        if (symbols && *p == '~')
            continue;
        ++width;
    }
    return width;
}

// Markup must close on its line, and `~` must stand before a symbol code.
std::string markup_fault(const char* line, bool symbols) {
    // Markup does not nest: one "}" closes whatever was opened before it, so a flag is enough and
    // no depth is kept.
    int open = 0;
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == '{' || *p == '@')
            open = 1;
        if (*p == '}')
            open = 0;
        // strchr also finds the terminating null of its string, so a "~" at the very end would
        // pass as valid. Swapping the null for "#", which is not a code, makes it a fault.
        if (symbols && *p == '~' &&
            std::strchr("123456789ABCDE", p[1] == '\0' ? '#' : p[1]) == nullptr) {
            return "\"~\" is not followed by a symbol code";
        }
    }
    return open != 0 ? "markup \"{\" or \"@\" is not closed by \"}\" on its line" : "";
}

// Each window that shows a part of the record must show every line of it whole: a line that
// reaches the right edge loses its line end, and every line after it is lost with it.
struct ShownIn {
    const char* window;
    TextWindowBox box;
};

// Compares the rows the record is meant to give with the rows each window really renders, and
// reports at most one problem per window: the first row that is lost. Rows count from 0 and stand
// for buffer lines from `first` on.
void check_shown(Checker& ck, const std::string& file, const BankLine* buffer, int first, int count,
                 int question, std::initializer_list<ShownIn> windows) {
    const std::vector<std::string> intended = intended_rows(buffer, first, count);
    for (const ShownIn& in : windows) {
        const std::vector<std::string> shown = rendered_rows(buffer, first, count, in.box);
        const int lost = first_lost_row(intended, shown);
        if (lost < 0)
            continue;
        const std::size_t width = shown.empty() ? 0 : shown[0].size();
        const std::string where =
            std::string(in.window) + " (" + std::to_string(width) + " columns)";
        const std::string& before = intended[static_cast<std::size_t>(std::max(lost - 1, 0))];
        // The row that vanishes is often not the one to mend, so the line before it is looked at
        // first. In a window 72 columns wide, a last non-blank at index 71 gives 71 + 1 = 72: that
        // line is full and takes the blame. Otherwise the lost line itself is named.
        if (lost > 0 && before.find_last_not_of(' ') + 1 == width) {
            ck.report(file, first + lost - 1, question,
                      "the line fills every column of " + where +
                          ", so its line end is dropped and the lines after it never show");
        } else {
            ck.report(file, first + lost, question, "the line does not show whole in " + where);
        }
    }
}

// The question text as the programs show it, and the two cells at the key position.
std::string shown_at(const BankLine* buffer, int first, int lines, int row, int column) {
    const std::vector<std::string> shown =
        rendered_rows(buffer, first, lines, question_text_box(lines));
    std::string cells;
    for (int c = 0; c < 2; ++c) {
        const std::size_t r = static_cast<std::size_t>(row);
        const std::size_t col = static_cast<std::size_t>(column + c);
        // A cell outside the rendered rows becomes "?", so a key position beyond the window fails
        // the comparison in check_record and is not read out of range. A negative column turns
        // into a huge index and ends up here too.
        cells += r < shown.size() && col < shown[r].size() ? shown[r][col] : '?';
    }
    return cells;
}

// The solution must name the key: every "The answer is X" in it names the correct letter, and
// there is one.
void check_named_answer(Checker& ck, const std::string& file, const BankLine* buffer, int first,
                        int lines, int question, char letter) {
    static constexpr char phrase[] = "The answer is ";
    bool named = false;
    for (int k = first; k < first + lines; ++k) {
        const std::string line = bank_line(buffer, k);
        // The search resumes one character after each hit, so a line that names two answers has
        // both checked. A solution that names just a wrong letter gives two problems: the wrong
        // letter here and the missing right one after the loop.
        for (std::size_t at = line.find(phrase); at != std::string::npos;
             at = line.find(phrase, at + 1)) {
            // sizeof counts the terminating null, so one less is the phrase's length, 14, and this
            // is the character right after it. When the phrase ends the string, indexing a
            // std::string at its size gives a null, which is reported as a wrong letter.
            const char said = line[at + sizeof phrase - 1];
            if (said == letter) {
                named = true;
            } else {
                ck.report(file, k, question,
                          std::string("the solution says \"") + phrase + said +
                              "\", but the correct letter is " + letter);
            }
        }
    }
    if (!named)
        ck.report(file, first, question,
                  std::string("the solution never says \"") + phrase + letter + "\"");
}

// Indexed by question number, 1 to 60, with slot 0 unused. Keys are places among the choices, not
// letters, so 2 stands for B in an odd question and G in an even one. A question whose record was
// not checked stays 0.
struct KeyTable {
    int keys[61] = {};
    int topics[61] = {};
};

// Checks the record in lines `start` up to but not including `end`, where `question` is the number
// its place in the files gives it. The header is judged first, because the later steps use its
// counts and indexes and are skipped when these cannot be relied on.
void check_record(Checker& ck, const std::string& file, const BankLine* buffer, int start, int end,
                  int question, KeyTable& found, std::array<bool, 25>& graphs) {
    const RecordHeader h = read_record_header(bank_line(buffer, start));
    auto bad = [&](int line, const std::string& message) {
        ck.report(file, line, question, message);
    };
    if (h.question_number != question)
        bad(start, "question_number is " + std::to_string(h.question_number) +
                       ", its place makes it " + std::to_string(question));
    for (const HeaderLimit& limit : header_limits) {
        const int value = h.*limit.member;
        if (value < limit.low || value > limit.high)
            bad(start, std::string(limit.field) + " must be " + std::to_string(limit.low) + " to " +
                           std::to_string(limit.high));
    }
    if (h.letter_set != letter_set_of(question))
        bad(start,
            "letter_set must be " +
                std::string(question % 2 == 0 ? "1 (F-K) for an even" : "0 (A-E) for an odd") +
                " question");
    if (!graph_number_allowed(h.graph_number))
        bad(start, "graph_number must be 0, 1 to 10 or 21 to 24");
    else if (h.graph_number != 0)
        graphs[static_cast<std::size_t>(h.graph_number)] = true;
    // The 1 is the header line itself. A header that counts 5 text, 8 solution and 2 hint lines
    // needs a record of 16 lines.
    const int length = 1 + h.text_lines + h.solution_lines + h.hint_lines;
    if (end - start != length)
        bad(start, "the record has " + std::to_string(end - start) + " lines, its header counts " +
                       std::to_string(length));
    // Both bounds are needed: the header may count more lines than the record has, or fewer, and
    // the loop must not run into the next record.
    for (int k = start + 1; k < start + length && k < end; ++k) {
        const char* slot = bank_line(buffer, k);
        const std::size_t n = std::strlen(slot);
        // A line that fits its slot keeps its newline, so a slot without one holds the first part
        // of a longer line. Where the newline is there, n includes it and n - 1 is the text
        // length.
        if (n == 0 || slot[n - 1] != '\n')
            bad(k, "the line is longer than 73 characters and is read as two");
        else if (static_cast<int>(n) - 1 > max_line)
            bad(k, "the line is longer than 73 characters");
        const std::string fault = markup_fault(slot, true);
        if (!fault.empty())
            bad(k, fault);
        // One notation for powers throughout: x^2, never the superscript two beside x^3.
        if (std::strstr(slot, "~4") != nullptr)
            bad(k, "a power is written with ^, not with the superscript two ~4");
    }
    if (h.key_row < 0 || h.key_row >= h.text_lines) {
        bad(start, "key_row is outside the question text");
    } else if (h.letter_set >= 0 && h.correct_answer >= 1 && h.correct_answer <= 5 &&
               h.text_lines <= 15) {
        // The conditions above keep this index inside the five letters. Letter set 1 with correct
        // answer 4 gives "FGHJK"[3], a J, so the two cells at the key position must read "J" and a
        // blank. F to K has no I.
        const char letter = (h.letter_set == 1 ? "FGHJK" : "ABCDE")[h.correct_answer - 1];
        const std::string shown =
            shown_at(buffer, start + 1, h.text_lines, h.key_row, h.key_column);
        if (shown != std::string(1, letter) + " ") {
            bad(start + 1 + h.key_row, "the key position shows \"" + shown +
                                           "\", not the correct letter " + letter + " and a blank");
        }
    }
    // Rendering takes its line ranges and window sizes from the header, so it waits until all
    // limits hold and the length agrees. The limits were reported above; this pass just gathers
    // one verdict.
    bool within_limits = true;
    for (const HeaderLimit& limit : header_limits) {
        const int value = h.*limit.member;
        within_limits = within_limits && value >= limit.low && value <= limit.high;
    }
    if (end - start == length && within_limits) {
        const int text = start + 1;
        const int solution = text + h.text_lines;
        const int hint = solution + h.solution_lines;
        check_shown(ck, file, buffer, text, h.text_lines, question,
                    {{"the question text window", question_text_box(h.text_lines)}});
        check_shown(
            ck, file, buffer, solution, h.solution_lines, question,
            {{"Explanation Mode's solution window", explanation_solution_box(h.solution_lines)},
             {"Tutorial Mode's solution window", tutorial_solution_box(h.solution_lines)}});
        check_shown(ck, file, buffer, hint, h.hint_lines, question,
                    {{"Tutorial Mode's hint window", tutorial_hint_box(h.hint_lines)}});
    }
    // This needs the letter and the line positions but no window, so a record with some other
    // header value out of limits still has its solution read.
    if (h.letter_set >= 0 && h.correct_answer >= 1 && h.correct_answer <= 5 &&
        end - start == length) {
        const char letter = (h.letter_set == 1 ? "FGHJK" : "ABCDE")[h.correct_answer - 1];
        check_named_answer(ck, file, buffer, start + 1 + h.text_lines, h.solution_lines, question,
                           letter);
    }
    // The values are stored as the header gives them, even when they were reported as out of
    // range. check_form therefore brings them into range before it uses them as indexes.
    if (question >= 1 && question <= 60) {
        found.keys[question] = h.correct_answer;
        found.topics[question] = h.topic_number;
    }
}

void check_banks(Checker& ck, KeyTable& found, std::array<bool, 25>& graphs) {
    std::unique_ptr<BankLine[]> buffer(new BankLine[bank_slots]());
    for (int n = 1; n <= 4; ++n) {
        const std::string file = bank_file_names[n];
        if (!exists(file)) {
            ck.report(file, 0, 0, "the bank file is missing");
            continue;
        }
        // The buffer serves all four files, and the count below stops at the first empty slot.
        // Lines left over from a longer file before this one could otherwise be counted as part of
        // a shorter one.
        std::memset(buffer.get(), 0, sizeof(BankLine) * bank_slots);
        std::int16_t starts[16] = {};
        load_bank_file(buffer.get(), file.c_str(), starts);
        int lines = 0;
        while (lines < bank_max_lines && buffer[lines + 1][0] != '\0')
            ++lines;
        for (int k = 0; k < 15; ++k) {
            // Fifteen questions to a file: the fifth record of file 3 (n = 3, k = 4) is question 2
            // * 15 + 4 + 1 = 35.
            const int question = (n - 1) * 15 + k + 1;
            if (starts[k] == 0) {
                ck.report(file, 1, question, "the bank header gives no record for this question");
                continue;
            }
            // A record ends where the next begins, and one with no successor runs to the last line
            // loaded. For k = 14 this reads starts[15], which is why the array has sixteen
            // entries.
            const int end = starts[k + 1] != 0 ? starts[k + 1] : lines + 1;
            // `end` is exclusive, so lines + 1 is still allowed. The test keeps check_record from
            // working on lines that were not loaded.
            if (end > lines + 1 || starts[k] > lines) {
                ck.report(file, 1, question,
                          "the bank header's record lengths run past the end of the file");
                continue;
            }
            check_record(ck, file, buffer.get(), starts[k], end, question, found, graphs);
        }
    }
}

// Returns the form the table's title names.
int check_analysis_table(Checker& ck, const KeyTable& found) {
    const std::string file = "zm_zol.dat";
    DosTextFile table;
    if (table.open(file.c_str()) != FileResult::ok) {
        ck.report(file, 0, 0, "the analysis table is missing");
        return 0;
    }
    char title[24] = {};
    // The 24 characters hold 22 of text, the newline and the null. A title without a newline in
    // the buffer is therefore too long, or ends the file.
    if (!table.read_line(title, 24) || std::strchr(title, '\n') == nullptr) {
        ck.report(file, 1, 0, "line 1 must be at most 22 characters");
    }
    const int form = form_named_by(title);
    if (form == 0)
        ck.report(file, 1, 0, "the title must name its form, as \"ZOL MATH TEST #2\" does");
    for (int i = 0; i < 120; ++i) {
        // The 120 characters after the title are sixty keys followed by sixty topics. At i = 75
        // the question is 75 % 60 + 1 = 16 and the value is its topic. A character that is not a
        // digit counts as 0.
        const int c = table.read_char();
        const int value = c >= '0' && c <= '9' ? c - '0' : 0;
        const int question = i % 60 + 1;
        const int expected = i < 60 ? found.keys[question] : found.topics[question];
        if (value != expected) {
            ck.report(file, 2, question,
                      std::string(i < 60 ? "the answer key" : "the topic") + " is " +
                          std::to_string(value) + ", the bank file says " +
                          std::to_string(expected));
        }
    }
    return form;
}

bool carries_captions(const char* name) {
    std::string bytes;
    // A picture that cannot be read carries no captions, so check_figures goes on to compare the
    // layout and can report the missing file.
    if (read_data_file(name, graph_record_limit * graph_record_size, Beyond::ignored, bytes) !=
        FileResult::ok) {
        return false;
    }
    return !read_graph_captions(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())
                .empty();
}

void check_figures(Checker& ck, const std::array<bool, 25>& graphs) {
    for (int g = 1; g <= 24; ++g) {
        const auto layout = graph_caption_layout(g);
        const auto captions = graph_captions(g);
        char name[16];
        std::snprintf(name, sizeof name, "zolm%02d.g2", g);
        // A picture with captions of its own places them itself; make_figure checked them.
        if (carries_captions(name)) {
            continue;
        }
        if (layout.size() != captions.size()) {
            ck.report(name, 0, 0,
                      "graph " + std::to_string(g) + " has " + std::to_string(captions.size()) +
                          " captions, its layout " + std::to_string(layout.size()));
            continue;
        }
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const GraphCaption& c = captions[i];
            // The wording is not compared: a caption passes when its row, column and length agree
            // with the layout entry at the same index.
            if (c.row != layout[i].row || c.column != layout[i].column ||
                static_cast<int>(std::strlen(c.text)) != layout[i].length) {
                ck.report(name, 0, 0,
                          "caption " + std::to_string(i + 1) + " \"" + c.text +
                              "\" must stand at (" + std::to_string(layout[i].row) + ", " +
                              std::to_string(layout[i].column) + ") with " +
                              std::to_string(layout[i].length) + " characters");
            }
        }
        if (graphs[static_cast<std::size_t>(g)] && !exists(name))
            ck.report(name, 0, 0, "a question uses this figure, but the picture file is missing");
    }
}

// The keys of a real form: each letter as often as the others within the odd and within the
// even questions, no letter three times running there, no place among the choices three times
// running over the whole form, and the topics in their set numbers.
void check_form(Checker& ck, const KeyTable& found) {
    const std::string file = "zm_zol.dat";
    // Turns a value outside 1 to `last` into 0. The tallies below have a slot 0 that takes these,
    // so a bad key or topic cannot index past an array and is not counted for a real one.
    auto in_range = [](int value, int last) { return value >= 1 && value <= last ? value : 0; };
    for (int first : {1, 2}) {
        const char* letters = first == 1 ? "ABCDE" : "FGHJK";
        const std::string which = first == 1 ? "odd" : "even";
        std::array<int, 6> times{};
        int run = 0;
        for (int q = first; q <= 60; q += 2) {
            const int key = in_range(found.keys[q], 5);
            ++times[static_cast<std::size_t>(key)];
            // The q > 2 test keeps q - 2 at 1 or more. With key 3 at questions 5, 7 and 9 and
            // another key at 3, the run goes 1, 2, 3 and is reported at 9. Testing for equality
            // reports a longer run once, and a key of 0 restarts the count.
            run = key != 0 && q > 2 && key == found.keys[q - 2] ? run + 1 : 1;
            if (run == longest_run + 1)
                ck.report(file, 2, q,
                          "questions " + std::to_string(q - 4) + ", " + std::to_string(q - 2) +
                              " and " + std::to_string(q) + " all have the key " +
                              letters[key - 1]);
        }
        for (int k = 1; k <= 5; ++k) {
            const int n = times[static_cast<std::size_t>(k)];
            if (n != times_each_letter)
                ck.report(file, 2, 0,
                          "among the " + which + " questions " + letters[k - 1] + " is the key " +
                              std::to_string(n) + " times; each letter must be " +
                              std::to_string(times_each_letter) + " times");
        }
    }
    // Nor may the key stand at the same place among the five choices three questions running,
    // whatever the letters.
    static const char* const positions[6] = {"", "first", "second", "third", "fourth", "fifth"};
    int position_run = 0;
    for (int q = 1; q <= 60; ++q) {
        const int key = in_range(found.keys[q], 5);
        // Keys are places, so odd and even questions compare directly. B, G, B at questions 11, 12
        // and 13 are all 2 and give a run of three in the second place, though the letters differ.
        position_run = key != 0 && q > 1 && key == found.keys[q - 1] ? position_run + 1 : 1;
        if (position_run == longest_run + 1)
            ck.report(file, 2, q,
                      "questions " + std::to_string(q - 2) + ", " + std::to_string(q - 1) +
                          " and " + std::to_string(q) + " all have the key in the " +
                          positions[key] + " place");
    }
    std::array<int, 7> counts{};
    for (int q = 1; q <= 60; ++q)
        ++counts[static_cast<std::size_t>(in_range(found.topics[q], 6))];
    for (std::size_t t = 1; t <= 6; ++t) {
        if (counts[t] != topic_counts[t])
            ck.report(file, 2, 0,
                      "topic " + std::to_string(t) + " has " + std::to_string(counts[t]) +
                          " questions; the form gives it " + std::to_string(topic_counts[t]));
    }
}

// What check_help needs to know of one help file and its window. Text must stay one column short
// of `width`: in a window of 72 columns a line may show 71.
struct HelpWindow {
    const char* file;
    int width;  // interior columns
    int rows;
    int pages;
    int lines;  // lines the program loads
    bool symbols;
    bool of_the_form;  // names the form it belongs to
};

// Every form has the help of the four programs that show its questions and of the menu, each
// naming the form; only test 1's folder holds the introduction, which all forms share.
void check_help(Checker& ck, int form) {
    constexpr HelpWindow help_files[] = {
        {"zol_m.hlp", 72, 21, 2, 49, true, true},  {"zol_mx.hlp", 72, 21, 2, 49, true, true},
        {"zol_mt.hlp", 72, 21, 2, 49, true, true}, {"zol_ms.hlp", 75, 21, 2, 49, false, true},
        {"menu1.hlp", 65, 19, 1, 74, false, true}, {"intro.hlp", 72, 21, 9, 74, false, false},
    };
    for (const HelpWindow& w : help_files) {
        DosTextFile file;
        // The shared introduction is looked for just when the title named test 1. A form of 0,
        // from a missing table or an unnamed title, skips it as well.
        if (!w.of_the_form && form != 1)
            continue;
        if (file.open(w.file) != FileResult::ok) {
            ck.report(w.file, 0, 0, "the help file is missing");
            continue;
        }
        // The empty first element makes the index equal to the line number in the file, and
        // `loaded` takes it off again. The loop stops after w.lines lines, so later lines are not
        // checked.
        std::vector<std::string> lines(1);
        char slot[75];
        while (static_cast<int>(lines.size()) <= w.lines && file.read_line(slot, 75))
            lines.emplace_back(slot);
        const int loaded = static_cast<int>(lines.size()) - 1;
        if (loaded < 1) {
            ck.report(w.file, 1, 0, "the help file is empty");
            continue;
        }
        for (int page = 0; page < w.pages; ++page) {
            const int first = field_at(lines[1].c_str(), 3 * page);
            const int last = field_at(lines[1].c_str(), 3 * (page + 9));
            // From page 2 on, a pair of zeros marks a page that is not there. Pages 0 and 1 get no
            // such allowance where the window has them.
            if (first == 0 && last == 0 && page >= 2)
                continue;
            if (first < 2 || last < first || last > loaded) {
                ck.report(w.file, 1, 0,
                          "page " + std::to_string(page) + " runs from line " +
                              std::to_string(first) + " to " + std::to_string(last) +
                              ", outside the " + std::to_string(loaded) + " lines loaded");
                continue;
            }
            if (last - first + 1 > w.rows)
                ck.report(w.file, first, 0,
                          "page " + std::to_string(page) + " has more than " +
                              std::to_string(w.rows) + " lines");
        }
        bool names_form = false;
        for (int k = 2; k <= loaded; ++k) {
            const std::string& line = lines[static_cast<std::size_t>(k)];
            if (line.empty() || line.back() != '\n')
                ck.report(w.file, k, 0, "the line is longer than 73 characters and is read as two");
            // The window drops a line's end when the text reaches its right edge.
            if (shown_width(line.c_str(), w.symbols) >= w.width)
                ck.report(w.file, k, 0,
                          "the line does not fit the help window's " + std::to_string(w.width - 1) +
                              " columns");
            const std::string fault = markup_fault(line.c_str(), w.symbols);
            if (!fault.empty())
                ck.report(w.file, k, 0, fault);
            // A line that names no test gives 0 and is passed over. One line with the right number
            // is enough for the whole file, but a wrong number is reported wherever it stands.
            const int named = form_named_by(line);
            if (named != 0 && named != form)
                ck.report(w.file, k, 0,
                          "the help names test " + std::to_string(named) + ", the form is test " +
                              std::to_string(form));
            names_form = names_form || named == form;
        }
        if (w.of_the_form && form != 0 && !names_form)
            ck.report(w.file, 0, 0,
                      "the help never names its form, \"TEST #" + std::to_string(form) + "\"");
    }
}

}  // namespace

// Builds one line of output, such as "zm_zol.dat:2: question 9: " and the message. With line and
// question both 0 it is just the file name and the message.
std::string describe(const ContentProblem& p) {
    std::string s = p.file;
    if (p.line != 0)
        s += ":" + std::to_string(p.line);
    if (p.question != 0)
        s += ": question " + std::to_string(p.question);
    return s + ": " + p.message;
}

std::vector<ContentProblem> check_content(const std::string& folder) {
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so other code must not depend on it while a
    // check runs. This call throws when the folder cannot be entered, before any machine is
    // attached.
    std::filesystem::current_path(folder);
    // The loaders and the window library run on a headless machine of their own.
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    Checker ck;
    KeyTable found;
    std::array<bool, 25> graphs{};
    // The banks come first because the checks after them read `found` and `graphs`. Run earlier,
    // they would compare against zeros and see no figure in use.
    check_banks(ck, found, graphs);
    const int form = check_analysis_table(ck, found);
    check_form(ck, found);
    check_figures(ck, graphs);
    check_help(ck, form);
    // `pc` is local, so it is detached before it goes out of scope; the attached pointer would
    // otherwise dangle.
    vpc::attach(nullptr);
    std::filesystem::current_path(previous);
    return ck.problems;
}

}  // namespace zol
