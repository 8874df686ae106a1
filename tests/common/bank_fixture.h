// Bank files for tests, laid out by the format's own writer: the fixtures give each record's
// lines, the header, title and line ends come from formats/question_bank.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/question_bank.h"

namespace zol {

// The lines of CR LF text, without their line ends.
inline std::vector<std::string> dos_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    return lines;
}

// One bank file of the records (each its header line first), fewer than fifteen ending it early.
inline std::string bank_of_records(const std::vector<std::vector<std::string>>& records,
                                   std::string_view title) {
    const std::vector<BankRecord> spans(records.begin(), records.end());
    return bank_file_bytes(spans, title);
}

}  // namespace zol
