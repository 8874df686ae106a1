// The terminal's description from the terminfo database, kept apart because <term.h> defines
// macros with everyday names.
#pragma once

#include "platform/screen_writer.h"

namespace vpc {

struct TerminalDescription {
    TerminalStrings strings;
    int colours = 0;
    int rows = 0;  // as terminfo gives them, for a terminal that cannot say its size
    int columns = 0;
};

enum class TerminalFound {
    usable,
    unknown,             // terminfo has no description of $TERM
    cannot_move_cursor,  // a dumb terminal, which the suite cannot draw on
};

// Reads the description of $TERM.
TerminalFound load_terminal_description(int fd, TerminalDescription& description);

}  // namespace vpc
