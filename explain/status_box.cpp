/*
 * Shows an end-of-bank notice, waits for Space or Esc, and returns that key's character so the
 * caller can decide whether to go on.
 */
#include "explain/explain_run.h"
#include "support/attributes.h"
#include "support/key_wait.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

// Indexed directly by the notice constants 2 and 3, so k must stay within 0 to 3.
const char* const notices[4] = {
    "",
    "",
    "                  FIRST QUESTION  ",
    "                   LAST QUESTION  ",
};

}  // namespace

int status_box(int k) {
    show_window(notice_window);
    window_xy(notice_window, 1, 0);
    window_puts(notice_window, notices[k], attr::light_magenta);
    window_xy(notice_window, 5, 0);
    window_puts(notice_window, "     SPACE BAR to CONTINUE :  <ESC> to EXIT", attr::normal);
    const int answer = wait_for_key(0, "\x1b ") & 0xFF;
    close_window(notice_window, 0);
    return answer;
}

}  // namespace zol::explain
