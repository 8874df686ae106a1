// make_bank QUESTIONS_DIR OUT_DIR
//
// Assembles the sixty question sources q01.txt ... q60.txt into the four question bank files
// zolm05.dat ... zolm08.dat and the analysis table zm_zol.dat, all DOS text files (CR LF). The
// table's title, which names the form, is the one line of title.txt beside the questions
// ("ZOL MATH TEST #1" when there is none).
// Every source is checked first; on the first fault the tool names the file and line, writes
// nothing and ends with status 1, so a broken question never reaches the shipped banks.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/analysis_table.h"
#include "formats/question_bank.h"
#include "formats/score_file.h"

namespace zol {

namespace {

constexpr int kQuestions = question_count;
constexpr int kPerBank = records_per_bank;
constexpr int kBanks = bank_count;
constexpr std::size_t kMaxLineLength = bank_max_line_length;
constexpr int kMaxBankLines = bank_max_lines;  // lines the loader reads from one bank file

struct Question {
    RecordHeader header;
    std::vector<std::string> lines;  // the whole record, header line first, without line ends
};

// A refusal: the message already names the file and, where there is one, the line.
struct Refusal {
    std::string message;
};

std::string source_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "q%02d.txt", number);
    return name;
}

std::string bank_name(int bank) {
    return bank_file_names[bank + 1];
}

std::string where(const std::string& path, std::size_t line) {
    return path + ":" + std::to_string(line) + ": ";
}

// Splits the file at its line feeds; a final line feed ends the last line rather than
// starting an empty one.
std::vector<std::string> split_lines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

Question read_question(const std::string& dir, int number) {
    const std::string path = dir + "/" + source_name(number);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Refusal{path + ": cannot open the question file"};
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw Refusal{path + ": read error"};
    }

    Question q;
    q.lines = split_lines(content.str());
    if (q.lines.empty()) {
        throw Refusal{path + ": the file is empty"};
    }
    for (std::size_t i = 0; i < q.lines.size(); ++i) {
        const std::string& line = q.lines[i];
        for (std::size_t c = 0; c < line.size(); ++c) {
            unsigned char ch = static_cast<unsigned char>(line[c]);
            if (ch == '\r') {
                throw Refusal{where(path, i + 1) + "holds a CR: write LF line ends only"};
            }
            if (ch < 32 || ch > 126) {
                throw Refusal{where(path, i + 1) + "character " + std::to_string(ch) +
                              " at column " + std::to_string(c) +
                              " is outside printable ASCII 32-126"};
            }
        }
        if (line.size() > kMaxLineLength) {
            throw Refusal{where(path, i + 1) + "line is " + std::to_string(line.size()) +
                          " characters, over " + std::to_string(kMaxLineLength)};
        }
    }

    // The header must read exactly as printf("%3d" x 10) writes it, because the question
    // programs take each field at its fixed column.
    const std::optional<RecordHeader> header = parse_record_header(q.lines[0]);
    if (!header) {
        throw Refusal{where(path, 1) +
                      "record header is not ten right-aligned 3-column numbers (%3d x 10)"};
    }
    q.header = *header;
    const RecordHeader& h = q.header;

    if (h.question_number != number) {
        throw Refusal{where(path, 1) + "question_number is " + std::to_string(h.question_number) +
                      ", the file is question " + std::to_string(number)};
    }
    const int wanted_set = letter_set_of(number);
    if (h.letter_set != wanted_set) {
        throw Refusal{where(path, 1) + "letter_set is " + std::to_string(h.letter_set) + ", an " +
                      (wanted_set == 0 ? "odd" : "even") + " question needs " +
                      std::to_string(wanted_set)};
    }
    for (const HeaderLimit& limit : header_limits) {
        const int value = h.*limit.member;
        if (value < limit.low || value > limit.high) {
            throw Refusal{where(path, 1) + limit.field + " is " + std::to_string(value) + ", not " +
                          std::to_string(limit.low) + " to " + std::to_string(limit.high)};
        }
    }
    if (!graph_number_allowed(h.graph_number)) {
        throw Refusal{where(path, 1) + "graph_number is " + std::to_string(h.graph_number) +
                      ", not 0, 1 to 10 or 21 to 24"};
    }
    const std::size_t expected = 1u + static_cast<std::size_t>(h.text_lines) +
                                 static_cast<std::size_t>(h.solution_lines) +
                                 static_cast<std::size_t>(h.hint_lines);
    if (q.lines.size() != expected) {
        throw Refusal{where(path, q.lines.size()) + "the file has " +
                      std::to_string(q.lines.size()) + " lines, the header asks for " +
                      std::to_string(expected) + " (1 + " + std::to_string(h.text_lines) +
                      " text + " + std::to_string(h.solution_lines) + " solution + " +
                      std::to_string(h.hint_lines) + " hint)"};
    }
    return q;
}

std::string assemble_bank(int bank, const std::vector<Question>& questions,
                          const std::string& dir) {
    const int first = bank * kPerBank + 1;
    const int last = first + kPerBank - 1;

    std::vector<BankRecord> records;
    int total_lines = 2;
    for (int n = first; n <= last; ++n) {
        const std::vector<std::string>& lines = questions[static_cast<std::size_t>(n - 1)].lines;
        records.emplace_back(lines);
        total_lines += static_cast<int>(lines.size());
    }
    if (total_lines > kMaxBankLines) {
        throw Refusal{dir + "/" + source_name(first) + " to " + source_name(last) + ": " +
                      bank_name(bank) + " would be " + std::to_string(total_lines) +
                      " lines, over " + std::to_string(kMaxBankLines)};
    }
    return bank_file_bytes(records, "ZOL MATH question bank " + std::to_string(bank + 1) +
                                        ": questions " + std::to_string(first) + " to " +
                                        std::to_string(last));
}

std::string read_title(const std::string& dir) {
    const std::string path = dir + "/title.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return analysis_table_title;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::vector<std::string> lines = split_lines(content.str());
    if (lines.size() != 1 || lines[0].empty() || lines[0].size() > analysis_title_longest) {
        throw Refusal{path + ": must be one line of 1 to " +
                      std::to_string(analysis_title_longest) + " characters"};
    }
    for (const char c : lines[0]) {
        if (c < 32 || c > 126) {
            throw Refusal{path + ": the title is printable ASCII 32-126, LF line end"};
        }
    }
    return lines[0];
}

std::string assemble_analysis_table(const std::vector<Question>& questions,
                                    const std::string& title) {
    std::string keys;
    std::string topics;
    for (const auto& q : questions) {
        keys += static_cast<char>('0' + q.header.correct_answer);
        topics += static_cast<char>('0' + q.header.topic_number);
    }
    return analysis_table_bytes(keys, topics, title);
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make_bank: " << path << ": cannot write\n";
        return false;
    }
    return true;
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_bank QUESTIONS_DIR OUT_DIR\n";
        return 2;
    }
    const std::string in_dir = argv[1];
    const std::string out_dir = argv[2];

    // Everything is built in memory first so that a refusal leaves OUT_DIR untouched.
    std::vector<std::pair<std::string, std::string>> outputs;
    try {
        std::vector<Question> questions;
        for (int n = 1; n <= kQuestions; ++n) {
            questions.push_back(read_question(in_dir, n));
        }
        for (int bank = 0; bank < kBanks; ++bank) {
            outputs.emplace_back(bank_name(bank), assemble_bank(bank, questions, in_dir));
        }
        outputs.emplace_back(analysis_table_file_name,
                             assemble_analysis_table(questions, read_title(in_dir)));
    } catch (const Refusal& refusal) {
        std::cerr << "make_bank: " << refusal.message << "\n";
        return 1;
    }

    for (const auto& [name, bytes] : outputs) {
        if (!write_file(out_dir + "/" + name, bytes)) {
            return 1;
        }
    }
    return 0;
}
