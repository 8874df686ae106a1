#include "platform/capability.h"

#include <term.h>

#include <array>
#include <charconv>
#include <optional>

#undef columns
#undef lines

namespace vpc {

namespace {

// Nearly every terminal's cursor moves and colours only print their numbers in decimal, the
// first two perhaps counted from one (%i). Those are filled here without the library, whose
// general interpreter costs more than the rest of a whole screen's update; a string that does
// anything else (characters, arithmetic, conditions, widths) goes to tiparm.
std::optional<std::string> fill_decimal(const std::string& text, std::array<int, 2> numbers,
                                        int count) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view rest = std::string_view(text).substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('i')) {
            numbers[0] += 1;
            numbers[1] += 1;
            i += 1;
        } else if (rest.size() >= 4 && rest[0] == 'p' && (rest[1] == '1' || rest[1] == '2') &&
                   rest[2] == '%' && rest[3] == 'd' && rest[1] - '0' <= count) {
            std::array<char, 12> digits{};
            const int number = numbers[static_cast<std::size_t>(rest[1] - '1')];
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number);
            out.append(digits.data(), end.ptr);
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string from_library(const char* result) {
    return result == nullptr ? std::string() : std::string(result);
}

}  // namespace

std::string fill_capability(const std::string& text, int first) {
    if (text.empty())
        return {};
    if (auto filled = fill_decimal(text, {first, 0}, 1))
        return *filled;
    return from_library(tiparm(text.c_str(), first));
}

std::string fill_capability(const std::string& text, int first, int second) {
    if (text.empty())
        return {};
    if (auto filled = fill_decimal(text, {first, second}, 2))
        return *filled;
    return from_library(tiparm(text.c_str(), first, second));
}

}  // namespace vpc
