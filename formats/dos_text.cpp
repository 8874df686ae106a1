/*
 * Holds a whole file as text in memory, with each CR LF already folded to a line feed, and hands
 * it out piece by piece. open and assign both replace the text and go back to its start. The three
 * read routines then share one position, so lines, characters and numbers can be mixed, each call
 * starting where the last one stopped.
 */
#include "formats/dos_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zol::inline formats {

FileResult DosTextFile::open(const char* file_name, std::size_t limit, Beyond beyond) {
    std::string raw;
    const FileResult read = read_data_file(file_name, limit, beyond, raw);
    // Runs after a failed read too: raw is then empty, so the reads that follow report the end.
    assign(raw);
    return read;
}

void DosTextFile::assign(std::string_view raw) {
    text_.clear();
    at_ = 0;
    text_.reserve(raw.size());
    // Whole runs between the CR LF pairs, each pair becoming its line feed.
    std::size_t from = 0;
    for (std::size_t cr = raw.find("\r\n"); cr != std::string_view::npos;
         cr = raw.find("\r\n", from)) {
        text_.append(raw.substr(from, cr - from));
        // Steps past the CR only, so the line feed opens the next run: "a\r\nb" is copied as "a"
        // and then "\nb".
        from = cr + 1;
    }
    text_.append(raw.substr(from));
}

bool DosTextFile::read_line(char* buffer, int size) {
    if (size <= 0 || at_ >= text_.size()) {
        return false;
    }
    const std::size_t room = std::min(static_cast<std::size_t>(size - 1), text_.size() - at_);
    const char* from = text_.data() + at_;
    const void* line_feed = std::memchr(from, '\n', room);
    const std::size_t n =
        line_feed != nullptr ? static_cast<const char*>(line_feed) - from + 1 : room;
    std::memcpy(buffer, from, n);
    buffer[n] = '\0';
    at_ += n;
    return true;
}

int DosTextFile::read_char() {
    if (at_ >= text_.size()) {
        return -1;
    }
    return static_cast<unsigned char>(text_[at_++]);
}

bool DosTextFile::read_number(int& value) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
        ++at_;
    }
    std::size_t i = at_;
    bool negative = false;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) {
        negative = text_[i] == '-';
        ++i;
    }
    if (i >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[i]))) {
        at_ = i;  // the sign is taken even when no digit follows, as scanf takes it
        return false;
    }
    long long number = 0;
    while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) {
        // Digits beyond the int range are consumed but no longer added, so number cannot overflow;
        // with a 32-bit int, 9999999999 ends as 2147483647.
        if (number < std::numeric_limits<int>::max()) {
            number = number * 10 + (text_[i] - '0');
        }
        ++i;
    }
    at_ = i;
    if (number > std::numeric_limits<int>::max()) {
        number = std::numeric_limits<int>::max();
    }
    value = static_cast<int>(negative ? -number : number);
    return true;
}

}  // namespace zol::inline formats
