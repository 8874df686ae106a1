// PC keyboard key codes (scan code in the high byte, character code in the low byte) and the
// decoder that turns a terminal's input bytes into them.
#pragma once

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

// Turns terminal input into key codes. Escape sequences of xterm, tmux, screen and the Linux
// console are understood whatever TERM says; a lone Esc is told from the start of a sequence
// by the caller's short wait: `flush` ends whatever is still pending.
class KeyDecoder {
  public:
    std::vector<std::uint16_t> feed(std::string_view bytes);
    std::vector<std::uint16_t> flush();
    bool pending() const { return !pending_.empty(); }

  private:
    void decode(std::vector<std::uint16_t>& out, bool at_end);
    std::string pending_;
};

}  // namespace vpc
