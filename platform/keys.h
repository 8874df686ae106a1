// PC keyboard key codes (scan code in the high byte, character code in the low byte) and the
// decoder that turns a terminal's input bytes into them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vpc {

namespace key {
constexpr std::uint16_t enter = 0x1C0D;
constexpr std::uint16_t escape = 0x011B;
constexpr std::uint16_t backspace = 0x0E08;
constexpr std::uint16_t tab = 0x0F09;
constexpr std::uint16_t space = 0x3920;
constexpr std::uint16_t f1 = 0x3B00;
constexpr std::uint16_t f2 = 0x3C00;
constexpr std::uint16_t f3 = 0x3D00;
constexpr std::uint16_t f4 = 0x3E00;
constexpr std::uint16_t f5 = 0x3F00;
constexpr std::uint16_t f6 = 0x4000;
constexpr std::uint16_t f7 = 0x4100;
constexpr std::uint16_t f8 = 0x4200;
constexpr std::uint16_t f9 = 0x4300;
constexpr std::uint16_t f10 = 0x4400;
constexpr std::uint16_t f11 = 0x8500;
constexpr std::uint16_t f12 = 0x8600;
constexpr std::uint16_t home = 0x4700;
constexpr std::uint16_t up = 0x4800;
constexpr std::uint16_t page_up = 0x4900;
constexpr std::uint16_t left = 0x4B00;
constexpr std::uint16_t right = 0x4D00;
constexpr std::uint16_t end = 0x4F00;
constexpr std::uint16_t down = 0x5000;
constexpr std::uint16_t page_down = 0x5100;
constexpr std::uint16_t insert = 0x5200;
constexpr std::uint16_t del = 0x5300;
}  // namespace key

// The key code a US PC keyboard gives for an ASCII character (letters, digits, punctuation and
// the control characters); 0 for bytes no key produces.
std::uint16_t ascii_key(std::uint8_t c);

// How long to wait after an Esc for the rest of a key's sequence: ESCDELAY in milliseconds when
// it is set to a number, as for other terminal programs, else default_esc_delay_ms.
constexpr int default_esc_delay_ms = 100;
constexpr int longest_esc_delay_ms = 10000;
int esc_delay_ms();

// Turns terminal input into key codes. Escape sequences of xterm, tmux, screen and the Linux
// console are understood whatever TERM says, with Shift, Ctrl and Alt giving the PC's own codes
// for the modified key; Esc followed at once by a key is that key with Alt. Reports the terminal
// sends (answers to queries, window and cursor reports) are dropped whole, whenever they come.
// A lone Esc is told from the start of a sequence by the caller's wait: `flush` ends whatever
// is still pending. Characters beyond ASCII that code page 437 has become its byte with scan
// code 0, as the PC's Alt-number entry gives them; the input is UTF-8 unless told otherwise.
class KeyDecoder {
  public:
    // The input is in a single-byte character set: each byte 0x80-0xFF is one character, the
    // table's (0 for none), so an accented letter never takes the bytes after it along.
    void use_single_byte_charset(const std::array<char32_t, 128>& upper_half);
    std::vector<std::uint16_t> feed(std::string_view bytes);
    std::vector<std::uint16_t> flush();
    // True while bytes wait that a following byte or the caller's wait decides.
    bool pending() const { return !pending_.empty(); }

    // Where the decoder is between calls: in ordinary input, inside a report string (DCS, OSC,
    // APC, PM, SOS) that has not ended yet, or in the rest of a sequence whose start was given
    // up at a flush.
    enum class Skipping { nothing, report, sequence_rest };

  private:
    void decode(std::vector<std::uint16_t>& out, bool at_end);
    std::string pending_;
    bool utf8_ = true;
    std::array<char32_t, 128> single_byte_chars_{};
    Skipping skipping_ = Skipping::nothing;
    std::size_t report_bytes_ = 0;
};

}  // namespace vpc
