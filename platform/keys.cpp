#include "platform/keys.h"

#include <array>
#include <cstdlib>

namespace vpc {

namespace {

// Scan codes of the US keyboard, by ASCII character: one table for both shift states.
constexpr std::array<std::uint8_t, 128> make_scan_table() {
    std::array<std::uint8_t, 128> t{};
    auto row = [&t](const char* plain, const char* shifted, std::uint8_t first) {
        for (int i = 0; plain[i] != '\0'; ++i) {
            t[static_cast<unsigned char>(plain[i])] = static_cast<std::uint8_t>(first + i);
            t[static_cast<unsigned char>(shifted[i])] = static_cast<std::uint8_t>(first + i);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    t[' '] = 0x39;
    return t;
}

constexpr std::array<std::uint8_t, 128> scan_table = make_scan_table();

// Keys of "ESC [ n ~" by n, as xterm, rxvt and the Linux console number them.
std::uint16_t tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return key::home;
        case 2:
            return key::insert;
        case 3:
            return key::del;
        case 4:
        case 8:
            return key::end;
        case 5:
            return key::page_up;
        case 6:
            return key::page_down;
        case 11:
            return key::f1;
        case 12:
            return key::f2;
        case 13:
            return key::f3;
        case 14:
            return key::f4;
        case 15:
            return key::f5;
        case 17:
            return key::f6;
        case 18:
            return key::f7;
        case 19:
            return key::f8;
        case 20:
            return key::f9;
        case 21:
            return key::f10;
        case 23:
            return key::f11;
        case 24:
            return key::f12;
        default:
            return 0;
    }
}

// Final letters of "ESC [ x" and "ESC O x".
std::uint16_t letter_key(char final) {
    switch (final) {
        case 'A':
            return key::up;
        case 'B':
            return key::down;
        case 'C':
            return key::right;
        case 'D':
            return key::left;
        case 'H':
            return key::home;
        case 'F':
            return key::end;
        case 'P':
            return key::f1;
        case 'Q':
            return key::f2;
        case 'R':
            return key::f3;
        case 'S':
            return key::f4;
        case 'M':
            return key::enter;  // keypad Enter in application mode
        default:
            return 0;
    }
}

// Length of a complete UTF-8 sequence starting with `lead`, 1 for a stray byte.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

std::uint16_t ascii_key(std::uint8_t c) {
    switch (c) {
        case '\r':
        case '\n':
            return key::enter;
        case '\b':
        case 0x7F:
            return key::backspace;
        case '\t':
            return key::tab;
        case 0x1B:
            return key::escape;
        default:
            break;
    }
    if (c >= 1 && c <= 26) {
        return static_cast<std::uint16_t>(scan_table['a' + c - 1] << 8 | c);
    }
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<std::uint16_t>(scan_table[c] << 8 | c);
    }
    return 0;
}

std::vector<std::uint16_t> KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::uint16_t> out;
    decode(out, false);
    return out;
}

std::vector<std::uint16_t> KeyDecoder::flush() {
    std::vector<std::uint16_t> out;
    decode(out, true);
    pending_.clear();
    return out;
}

void KeyDecoder::decode(std::vector<std::uint16_t>& out, bool at_end) {
    std::size_t i = 0;
    const std::string& s = pending_;
    auto emit = [&out](std::uint16_t k) {
        if (k != 0)
            out.push_back(k);
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8_length(c);
            if (i + n > s.size() && !at_end)
                break;
            i += n;  // no PC key gives characters beyond ASCII, so they are dropped
            continue;
        }
        if (c != 0x1B) {
            emit(ascii_key(c));
            ++i;
            continue;
        }
        // An escape: a sequence when "[" or "O" follows, otherwise the Esc key itself.
        if (i + 1 >= s.size()) {
            if (!at_end)
                break;
            emit(key::escape);
            ++i;
            continue;
        }
        const char introducer = s[i + 1];
        if (introducer == 'O') {
            if (i + 2 >= s.size()) {
                if (!at_end)
                    break;
                emit(key::escape);
                ++i;
                continue;
            }
            emit(letter_key(s[i + 2]));
            i += 3;
            continue;
        }
        if (introducer != '[') {
            emit(key::escape);
            ++i;
            continue;
        }
        // The Linux console's F1-F5: ESC [ [ A .. E.
        if (i + 2 < s.size() && s[i + 2] == '[') {
            if (i + 3 >= s.size()) {
                if (!at_end)
                    break;
                i = s.size();
                continue;
            }
            const char f = s[i + 3];
            if (f >= 'A' && f <= 'E')
                emit(static_cast<std::uint16_t>(key::f1 + ((f - 'A') << 8)));
            i += 4;
            continue;
        }
        // A control sequence: parameters and intermediates, then a final byte 0x40-0x7E.
        std::size_t j = i + 2;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
            ++j;
        if (j >= s.size()) {
            if (!at_end)
                break;
            i = s.size();  // a broken sequence is dropped, never typed
            continue;
        }
        const std::string params = s.substr(i + 2, j - i - 2);
        const char final = s[j];
        if (final == '~') {
            emit(tilde_key(std::atoi(params.c_str())));
        } else {
            emit(letter_key(final));  // modifiers such as "1;5" are ignored: the base key counts
        }
        i = j + 1;
    }
    pending_.erase(0, i);
}

}  // namespace vpc
