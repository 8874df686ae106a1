#include "formats/dos_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "formats/data_file.h"

FileResult DosTextFile::open(const char* file_name, std::size_t limit) {
    std::string raw;
    const FileResult read = read_data_file(file_name, limit, Beyond::error, raw);
    assign(raw);
    return read;
}

void DosTextFile::assign(std::string_view raw) {
    text_.clear();
    at_ = 0;
    text_.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            continue;
        }
        text_ += raw[i];
    }
}

bool DosTextFile::read_line(char* buffer, int size) {
    if (size <= 0 || at_ >= text_.size()) {
        return false;
    }
    int n = 0;
    while (n < size - 1 && at_ < text_.size()) {
        const char c = text_[at_++];
        buffer[n++] = c;
        if (c == '\n') {
            break;
        }
    }
    buffer[n] = '\0';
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
