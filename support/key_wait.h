// Waiting for one of a few keys: every other key is taken and ignored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zol::inline support {

// The characters the programs compare a key's low byte with.
namespace ch {
constexpr int enter = '\r';
constexpr int escape = 0x1B;
constexpr int space = ' ';
constexpr int backspace = '\b';
}  // namespace ch

// Reads keys through window n (window_getche) until one whose character is in `characters`
// or whose whole code is in `codes` comes, and returns that key's code.
int wait_for_key(int n, std::string_view characters,
                 std::initializer_list<std::uint16_t> codes = {});

// The space bar through window 0, the wait of every "<SPACE BAR> CONTINUE".
void wait_for_space_bar();

}  // namespace zol::inline support
