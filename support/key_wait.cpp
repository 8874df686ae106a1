/*
 * Blocks on window_getche until an accepted key comes; the window must be shown, because
 * window_getche ends the program otherwise.
 */
#include "support/key_wait.h"

#include "support/windows.h"

namespace zol::inline support {

int wait_for_key(int n, std::string_view characters, std::initializer_list<std::uint16_t> codes) {
    for (;;) {
        const int key = window_getche(n);
        const int c = key & 0xFF;
        // An extended key has a zero low byte, so it can match only through codes.
        if (c != 0 && characters.find(static_cast<char>(c)) != std::string_view::npos) {
            return key;
        }
        for (std::uint16_t code : codes) {
            if (key == code) {
                return key;
            }
        }
    }
}

void wait_for_space_bar() {
    wait_for_key(0, " ");
}

}  // namespace zol::inline support
