#include "platform/keys.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace vpc {

namespace {

constexpr char esc = 0x1B;
constexpr char bel = 0x07;

// A report string whose terminator never comes is given up after this many bytes, so one lost
// byte cannot swallow the keyboard for good.
constexpr std::size_t longest_report = 4096;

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

// Modifier bits as xterm counts them: its modifier parameter is one more than these bits.
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;

// clang-format off
enum Named : std::uint8_t {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, page_up, left, right, end, down, page_down, insert, del,
    tab, enter, backspace, escape_key, no_key
};
// clang-format on

struct PcKey {
    std::uint16_t plain;
    std::uint16_t shift;
    std::uint16_t ctrl;
    std::uint16_t alt;
};

// What the PC's BIOS gives for each key alone and with Shift, Ctrl or Alt (one at a time; Alt
// wins over Ctrl, Ctrl over Shift, as on the PC). The cursor keys give their plain code with
// Shift, as the PC's do.
// clang-format off
constexpr std::array<PcKey, no_key> pc_keys = {{
    {key::f1,        0x5400, 0x5E00, 0x6800},
    {key::f2,        0x5500, 0x5F00, 0x6900},
    {key::f3,        0x5600, 0x6000, 0x6A00},
    {key::f4,        0x5700, 0x6100, 0x6B00},
    {key::f5,        0x5800, 0x6200, 0x6C00},
    {key::f6,        0x5900, 0x6300, 0x6D00},
    {key::f7,        0x5A00, 0x6400, 0x6E00},
    {key::f8,        0x5B00, 0x6500, 0x6F00},
    {key::f9,        0x5C00, 0x6600, 0x7000},
    {key::f10,       0x5D00, 0x6700, 0x7100},
    {key::f11,       0x8700, 0x8900, 0x8B00},
    {key::f12,       0x8800, 0x8A00, 0x8C00},
    {key::home,      key::home,      0x7700, 0x9700},
    {key::up,        key::up,        0x8D00, 0x9800},
    {key::page_up,   key::page_up,   0x8400, 0x9900},
    {key::left,      key::left,      0x7300, 0x9B00},
    {key::right,     key::right,     0x7400, 0x9D00},
    {key::end,       key::end,       0x7500, 0x9F00},
    {key::down,      key::down,      0x9100, 0xA000},
    {key::page_down, key::page_down, 0x7600, 0xA100},
    {key::insert,    key::insert,    0x9200, 0xA200},
    {key::del,       key::del,       0x9300, 0xA300},
    {key::tab,       0x0F00,         0x9400, 0xA500},
    {key::enter,     key::enter,     0x1C0A, 0x1C00},
    {key::backspace, key::backspace, 0x0E7F, 0x0E00},
    {key::escape,    key::escape,    key::escape, 0x0100},
}};
// clang-format on

// The numbers of "ESC [ n ~" as xterm, tmux and the Linux console send them. The console sends
// Shift-F1 and Shift-F2 as F11 and F12 and the other shifted F-keys as F13-F20 (25-34).
struct TildeKey {
    int number;
    Named key;
    int implied;
};
// clang-format off
constexpr TildeKey tilde_keys[] = {
    {1, home, 0},  {2, insert, 0}, {3, del, 0},   {4, end, 0},   {5, page_up, 0},
    {6, page_down, 0}, {7, home, 0}, {8, end, 0},
    {11, f1, 0},   {12, f2, 0},    {13, f3, 0},   {14, f4, 0},   {15, f5, 0},
    {17, f6, 0},   {18, f7, 0},    {19, f8, 0},   {20, f9, 0},   {21, f10, 0},
    {23, f11, 0},  {24, f12, 0},
    {25, f3, shift_bit}, {26, f4, shift_bit}, {28, f5, shift_bit}, {29, f6, shift_bit},
    {31, f7, shift_bit}, {32, f8, shift_bit}, {33, f9, shift_bit}, {34, f10, shift_bit},
};
// clang-format on

// Final letters of "ESC [ x" (with or without "1;m") and of "ESC O x".
Named letter_key(char final, bool ss3) {
    switch (final) {
        case 'A':
            return up;
        case 'B':
            return down;
        case 'C':
            return right;
        case 'D':
            return left;
        case 'H':
            return home;
        case 'F':
            return end;
        case 'P':
            return f1;
        case 'Q':
            return f2;
        case 'R':
            return f3;
        case 'S':
            return f4;
        case 'Z':
            return ss3 ? no_key : tab;  // back-tab: Shift-Tab
        case 'M':
            return ss3 ? enter : no_key;  // keypad Enter in application mode; CSI M is the mouse
        default:
            return no_key;
    }
}

std::uint16_t code_for(Named k, int modifiers) {
    if (k == no_key)
        return 0;
    const PcKey& codes = pc_keys[k];
    if ((modifiers & (alt_bit | meta_bit)) != 0)
        return codes.alt;
    if ((modifiers & ctrl_bit) != 0)
        return codes.ctrl;
    if ((modifiers & shift_bit) != 0)
        return codes.shift;
    return codes.plain;
}

// The modifier bits of xterm's parameter m (1 + bits); none for a missing or odd number.
int modifier_bits(int parameter) {
    return parameter >= 2 ? (parameter - 1) & 0xF : 0;
}

// A character typed with Alt: the PC gives character code 0 with the key's scan code, with the
// digit row's own codes; Alt with a control character other than the named keys gives nothing.
std::uint16_t alt_character(unsigned char c) {
    switch (c) {
        case '\r':
        case '\n':
            return pc_keys[enter].alt;
        case '\t':
            return pc_keys[tab].alt;
        case '\b':
        case 0x7F:
            return pc_keys[backspace].alt;
        case 0x1B:
            return pc_keys[escape_key].alt;
        case ' ':
            return key::space;
        default:
            break;
    }
    if (c < 0x20 || c >= 0x80)
        return 0;
    constexpr std::uint8_t first_digit_scan = 0x02;  // "1"
    constexpr std::uint8_t last_digit_scan = 0x0D;   // "=" ends the digit row
    constexpr std::uint8_t alt_digit_offset = 0x76;  // Alt-1 is 0x78
    const std::uint8_t scan = scan_table[c];
    if (scan >= first_digit_scan && scan <= last_digit_scan)
        return static_cast<std::uint16_t>((scan + alt_digit_offset) << 8);
    return static_cast<std::uint16_t>(scan << 8);
}

// A character with xterm's modifier bits, as its "other keys" form reports it.
std::uint16_t modified_character(int c, int modifiers) {
    if (c <= 0 || c >= 0x80)
        return 0;
    const auto byte = static_cast<unsigned char>(c);
    if ((modifiers & (alt_bit | meta_bit)) != 0)
        return alt_character(byte);
    if ((modifiers & ctrl_bit) != 0) {
        if (byte == '\r')
            return pc_keys[enter].ctrl;
        if (byte == '\t')
            return pc_keys[tab].ctrl;
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'))
            return ascii_key(static_cast<std::uint8_t>(byte & 0x1F));
        return 0;
    }
    if (byte == '\t' && (modifiers & shift_bit) != 0)
        return pc_keys[tab].shift;
    return ascii_key(byte);
}

bool is_parameter(unsigned char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

// The numbers of a parameter string "a;b;c" (sub-parameters after ':' ignored); empty ones 0.
std::array<int, 3> numbers_of(std::string_view params, int& count) {
    std::array<int, 3> numbers{};
    count = 0;
    std::size_t start = 0;
    while (start <= params.size() && count < 3) {
        std::size_t stop = params.find(';', start);
        if (stop == std::string_view::npos)
            stop = params.size();
        const std::string_view field = params.substr(start, stop - start);
        int value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        numbers[static_cast<std::size_t>(count++)] = value;
        start = stop + 1;
    }
    return numbers;
}

// Parameters a key's sequence can carry: numbers and their separators, no private marker.
bool key_shaped(std::string_view params) {
    for (char c : params) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';' && c != ':')
            return false;
    }
    return true;
}

// One step of decoding: how many bytes it took, the key it gave (0 for none) and what to skip
// after it. `consumed` 0 means the bytes so far are not enough to decide.
struct Step {
    std::size_t consumed = 0;
    std::uint16_t code = 0;
    KeyDecoder::Skipping then = KeyDecoder::Skipping::nothing;
};

// A control sequence "ESC [ params intermediates final" from s[0]; modifiers from an Alt
// prefix are added to the key's own.
Step control_sequence(std::string_view s, bool at_end, int extra_modifiers) {
    Step step;
    if (s.size() > 2 && s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
        if (s.size() < 4) {
            if (at_end)
                step = {s.size(), 0};  // a key cut short: what follows is read anew
            return step;
        }
        const char f = s[3];
        const Named k = f >= 'A' && f <= 'E' ? static_cast<Named>(f1 + (f - 'A')) : no_key;
        return {4, code_for(k, extra_modifiers)};
    }
    std::size_t j = 2;
    while (j < s.size() && is_parameter(static_cast<unsigned char>(s[j])))
        ++j;
    const std::size_t params_end = j;
    while (j < s.size() && is_intermediate(static_cast<unsigned char>(s[j])))
        ++j;
    if (j >= s.size()) {
        if (!at_end)
            return step;
        // The Esc delay ran out inside a sequence: "ESC [" alone was Alt with "[". A start only
        // a reply has (a private marker, intermediates) is a report whose rest may still come
        // and must not be typed; the start of a key ("ESC [ 1 ;") is dropped, and what follows
        // is read anew, so a key typed after the pause counts.
        if (s.size() == 2)
            return {2, alt_character('[')};
        if (key_shaped(s.substr(2, params_end - 2)) && j == params_end)
            return {s.size(), 0};
        return {s.size(), 0, KeyDecoder::Skipping::sequence_rest};
    }
    if (!is_final(static_cast<unsigned char>(s[j])))
        return {j, 0};  // a broken sequence is dropped, never typed; the stray byte is read anew
    const std::string_view params = s.substr(2, params_end - 2);
    const bool intermediates = j > params_end;
    const char final = s[j];
    step.consumed = j + 1;
    // Answers the terminal sends carry a private marker ("?", ">") or intermediates, or are
    // window reports ("t"): none of them is a key.
    if (intermediates || (!params.empty() && !std::isdigit(static_cast<unsigned char>(params[0])) &&
                          params[0] != ';'))
        return step;
    int count = 0;
    const std::array<int, 3> n = numbers_of(params, count);
    if (final == '~') {
        if (n[0] == 27 && count == 3) {  // xterm's form for other keys with modifiers
            step.code = modified_character(n[2], modifier_bits(n[1]) | extra_modifiers);
            return step;
        }
        for (const TildeKey& t : tilde_keys) {
            if (t.number == n[0]) {
                step.code = code_for(
                    t.key, t.implied | (count >= 2 ? modifier_bits(n[1]) : 0) | extra_modifiers);
                break;
            }
        }
        return step;
    }
    // "ESC [ row ; column R" reports the cursor; only "1;m" with a modifier is Shift/Ctrl/Alt-F3.
    if (final == 'R' && !(count == 2 && n[0] == 1 && n[1] >= 2 && n[1] <= 16))
        return step;
    if (final == 'P' || final == 'Q' || final == 'S' || final == 'R' || final == 'A' ||
        final == 'B' || final == 'C' || final == 'D' || final == 'H' || final == 'F' ||
        final == 'Z') {
        int modifiers = count >= 2 ? modifier_bits(n[1]) : 0;
        if (final == 'Z')
            modifiers |= shift_bit;  // back-tab is Shift-Tab in itself
        step.code = code_for(letter_key(final, false), modifiers | extra_modifiers);
    }
    return step;
}

// "ESC O final", with a modifier number before the final in some terminals' forms.
Step single_shift(std::string_view s, bool at_end, int extra_modifiers) {
    std::size_t j = 2;
    while (j < s.size() && is_parameter(static_cast<unsigned char>(s[j])))
        ++j;
    if (j >= s.size()) {
        if (!at_end)
            return {};
        if (s.size() == 2)
            return {2, alt_character('O')};
        return {s.size(), 0};  // no reply comes as "ESC O": a key cut short, dropped
    }
    if (!is_final(static_cast<unsigned char>(s[j])))
        return {j, 0};
    int count = 0;
    const std::array<int, 3> n = numbers_of(s.substr(2, j - 2), count);
    const int modifiers = count > 0 ? modifier_bits(n[static_cast<std::size_t>(count - 1)]) : 0;
    return {j + 1, code_for(letter_key(s[j], true), modifiers | extra_modifiers)};
}

bool starts_report(char c) {
    return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X';  // DCS OSC APC PM SOS
}

// One key or sequence from the start of s, which begins with ESC.
Step escape_step(std::string_view s, bool at_end, bool utf8) {
    if (s.size() < 2)
        return at_end ? Step{1, key::escape} : Step{};
    const char next = s[1];
    if (next == '[')
        return control_sequence(s, at_end, 0);
    if (next == 'O')
        return single_shift(s, at_end, 0);
    if (starts_report(next)) {
        if (s.size() == 2)  // nothing after it yet: a report's start, or Alt with the key
            return at_end ? Step{2, alt_character(static_cast<unsigned char>(next))} : Step{};
        return {2, 0, KeyDecoder::Skipping::report};
    }
    if (next == esc) {
        // Esc before a whole sequence is Alt with that key (terminals that send Alt as Esc).
        if (s.size() < 3)
            return at_end ? Step{2, pc_keys[escape_key].alt} : Step{};
        if (s[2] == '[' || s[2] == 'O') {
            Step inner = s[2] == '[' ? control_sequence(s.substr(1), at_end, alt_bit)
                                     : single_shift(s.substr(1), at_end, alt_bit);
            if (inner.consumed == 0)
                return inner;
            inner.consumed += 1;
            return inner;
        }
        return {2, pc_keys[escape_key].alt};
    }
    const auto c = static_cast<unsigned char>(next);
    if (c >= 0x80) {
        // Alt with a character no PC key gives: both are dropped.
        const std::size_t n = utf8 ? utf8_length(c) : 1;
        if (s.size() < 1 + n && !at_end)
            return {};
        return {std::min(s.size(), 1 + n), 0};
    }
    return {2, alt_character(c)};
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

int esc_delay_ms() {
    const char* setting = std::getenv("ESCDELAY");
    if (setting == nullptr || *setting == '\0')
        return default_esc_delay_ms;
    int value = 0;
    const char* stop = setting + std::strlen(setting);
    const auto [rest, error] = std::from_chars(setting, stop, value);
    if (error != std::errc() || rest != stop || value < 0)
        return default_esc_delay_ms;
    return std::min(value, longest_esc_delay_ms);
}

void KeyDecoder::use_single_byte_charset(const std::array<char32_t, 128>& upper_half) {
    utf8_ = false;
    single_byte_chars_ = upper_half;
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
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (skipping_ == Skipping::report) {
            // A report string ends with ST (ESC \) or BEL; any other ESC cancels it and starts
            // a sequence of its own, so a key pressed meanwhile still counts.
            if (c == esc) {
                if (i + 1 >= s.size()) {
                    if (!at_end)
                        break;
                    skipping_ = Skipping::nothing;
                    out.push_back(key::escape);
                    ++i;
                    continue;
                }
                skipping_ = Skipping::nothing;
                if (s[i + 1] == '\\')
                    i += 2;
                continue;
            }
            ++i;
            if (c == bel || ++report_bytes_ > longest_report)
                skipping_ = Skipping::nothing;
            continue;
        }
        if (skipping_ == Skipping::sequence_rest) {
            if (is_parameter(c) || is_intermediate(c)) {
                ++i;
                continue;
            }
            skipping_ = Skipping::nothing;
            if (is_final(c))
                ++i;
            continue;
        }
        if (c >= 0x80) {
            if (!utf8_) {
                // One byte, one character of the locale's character set.
                if (const std::uint8_t b = cp437_high_byte(single_byte_chars_[c - 0x80]); b != 0)
                    out.push_back(b);
                ++i;
                continue;
            }
            const std::size_t n = utf8_length(c);
            if (i + n > s.size() && !at_end)
                break;
            std::size_t length = 1;
            const char32_t u = utf8_character(std::string_view(s).substr(i, n), length);
            // A character of the code page's upper half is typed as the PC's Alt-number keys
            // give it: scan code 0 and the character; others are dropped.
            if (const std::uint8_t b = cp437_high_byte(u); b != 0)
                out.push_back(b);
            i += length;
            continue;
        }
        if (c != esc) {
            if (const std::uint16_t k = ascii_key(c); k != 0)
                out.push_back(k);
            ++i;
            continue;
        }
        const Step step = escape_step(std::string_view(s).substr(i), at_end, utf8_);
        if (step.consumed == 0)
            break;
        if (step.code != 0)
            out.push_back(step.code);
        skipping_ = step.then;
        report_bytes_ = 0;
        i += step.consumed;
    }
    pending_.erase(0, std::min(i, pending_.size()));
}

}  // namespace vpc
