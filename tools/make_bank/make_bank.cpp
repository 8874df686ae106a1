// make_bank QUESTIONS_DIR OUT_DIR
//
// Assembles the sixty question sources q01.txt ... q60.txt into the four question bank files
// zolm05.dat ... zolm08.dat and the analysis table zm_zol.dat, all DOS text files (CR LF).
// Every source is checked first; on the first fault the tool names the file and line, writes
// nothing and ends with status 1, so a broken question never reaches the shipped banks.

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kQuestions = 60;
constexpr int kPerBank = 15;
constexpr int kBanks = kQuestions / kPerBank;
constexpr std::size_t kMaxLineLength = 73;  // the loader's 75-byte slots hold 73 + LF + NUL
constexpr int kMaxBankLines = 324;          // lines the loader reads from one bank file
constexpr int kHeaderFields = 10;

// Field positions of the record header, in the order they stand on the line.
enum Field {
    kTextLines,
    kSolutionLines,
    kHintLines,
    kCorrectAnswer,
    kQuestionNumber,
    kKeyRow,
    kKeyColumn,
    kGraphNumber,
    kTopicNumber,
    kLetterSet,
};

struct Question {
    std::array<int, kHeaderFields> header{};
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
    char name[32];
    std::snprintf(name, sizeof name, "zolm%02d.dat", bank + 5);
    return name;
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

// The header must read exactly as printf("%3d" x 10) writes it, because the question
// programs take each field at its fixed column.
std::optional<std::array<int, kHeaderFields>> parse_header(const std::string& line) {
    if (line.size() != 3 * kHeaderFields) {
        return std::nullopt;
    }
    std::array<int, kHeaderFields> fields{};
    for (int f = 0; f < kHeaderFields; ++f) {
        std::string text = line.substr(static_cast<std::size_t>(3 * f), 3);
        std::size_t first_digit = text.find_first_not_of(' ');
        if (first_digit == std::string::npos || first_digit == 0) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = first_digit; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        if (text[first_digit] == '0' && first_digit != text.size() - 1) {
            return std::nullopt;  // a leading zero such as " 07"
        }
        fields[static_cast<std::size_t>(f)] = value;
    }
    return fields;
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

    auto header = parse_header(q.lines[0]);
    if (!header) {
        throw Refusal{where(path, 1) +
                      "record header is not ten right-aligned 3-column numbers (%3d x 10)"};
    }
    q.header = *header;
    const auto& h = q.header;

    if (h[kQuestionNumber] != number) {
        throw Refusal{where(path, 1) + "question_number is " + std::to_string(h[kQuestionNumber]) +
                      ", the file is question " + std::to_string(number)};
    }
    const int wanted_set = number % 2 == 1 ? 0 : 1;
    if (h[kLetterSet] != wanted_set) {
        throw Refusal{where(path, 1) + "letter_set is " + std::to_string(h[kLetterSet]) + ", an " +
                      (wanted_set == 0 ? "odd" : "even") + " question needs " +
                      std::to_string(wanted_set)};
    }
    // The analysis table stores each key and topic as a single digit.
    if (h[kCorrectAnswer] < 1 || h[kCorrectAnswer] > 5) {
        throw Refusal{where(path, 1) + "correct_answer is " + std::to_string(h[kCorrectAnswer]) +
                      ", not 1 to 5"};
    }
    if (h[kTopicNumber] < 1 || h[kTopicNumber] > 6) {
        throw Refusal{where(path, 1) + "topic_number is " + std::to_string(h[kTopicNumber]) +
                      ", not 1 to 6"};
    }
    const std::size_t expected = 1u + static_cast<std::size_t>(h[kTextLines]) +
                                 static_cast<std::size_t>(h[kSolutionLines]) +
                                 static_cast<std::size_t>(h[kHintLines]);
    if (q.lines.size() != expected) {
        throw Refusal{where(path, q.lines.size()) + "the file has " +
                      std::to_string(q.lines.size()) + " lines, the header asks for " +
                      std::to_string(expected) + " (1 + " + std::to_string(h[kTextLines]) +
                      " text + " + std::to_string(h[kSolutionLines]) + " solution + " +
                      std::to_string(h[kHintLines]) + " hint)"};
    }
    return q;
}

std::string dos_line(const std::string& line) {
    return line + "\r\n";
}

std::string assemble_bank(int bank, const std::vector<Question>& questions,
                          const std::string& dir) {
    const int first = bank * kPerBank + 1;
    const int last = first + kPerBank - 1;

    std::string header = "   ";
    int total_lines = 2;
    for (int n = first; n <= last; ++n) {
        const auto length = questions[static_cast<std::size_t>(n - 1)].lines.size();
        char field[16];
        std::snprintf(field, sizeof field, "%3d", static_cast<int>(length));
        header += field;
        total_lines += static_cast<int>(length);
    }
    if (total_lines > kMaxBankLines) {
        throw Refusal{dir + "/" + source_name(first) + " to " + source_name(last) + ": " +
                      bank_name(bank) + " would be " + std::to_string(total_lines) +
                      " lines, over " + std::to_string(kMaxBankLines)};
    }

    std::string out = dos_line(header);
    out += dos_line("ZOL MATH question bank " + std::to_string(bank + 1) + ": questions " +
                    std::to_string(first) + " to " + std::to_string(last));
    for (int n = first; n <= last; ++n) {
        for (const auto& line : questions[static_cast<std::size_t>(n - 1)].lines) {
            out += dos_line(line);
        }
    }
    return out;
}

std::string assemble_analysis_table(const std::vector<Question>& questions) {
    std::string digits;
    for (const auto& q : questions) {
        digits += static_cast<char>('0' + q.header[kCorrectAnswer]);
    }
    for (const auto& q : questions) {
        digits += static_cast<char>('0' + q.header[kTopicNumber]);
    }
    return dos_line("ZOL MATH TEST #1") + dos_line(digits);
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
        outputs.emplace_back("zm_zol.dat", assemble_analysis_table(questions));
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
