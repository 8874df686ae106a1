#include "formats/student_name.h"
#include "platform/vpc.h"
#include "setup/setup_run.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::setup {

namespace {

constexpr int longest_name = static_cast<int>(longest_student_name);

// Takes the last typed character off the name and blanks its cell in the field.
void erase_last_typed(SetupRun& run) {
    if (run.typed_count == 0) {
        return;
    }
    run.typed_name[--run.typed_count] = '\0';
    const WindowRecord& field = window_state(name_window);
    const int column = field.cursor_col > 0 ? field.cursor_col - 1 : 0;
    window_xy(name_window, 0, column);
    put_char_at(field.top + 1, field.left + column + 1, ' ', attr::normal);
}

// A key the name does not take was echoed by window_getchx: put the field back as it was.
void undo_echo(int column_before) {
    const WindowRecord& field = window_state(name_window);
    if (field.cursor_col != column_before) {
        window_xy(name_window, 0, column_before);
        put_char_at(field.top + 1, field.left + column_before + 1, ' ', attr::normal);
    }
}

void complete_name(SetupRun& run) {
    int k = 0;
    for (; k < run.typed_count; ++k) {
        run.name_to_write[k] = run.typed_name[k];
    }
    run.name_to_write[k++] = '\n';
    run.name_to_write[k] = '\0';
}

}  // namespace

bool read_student_name(SetupRun& run) {
    for (;;) {
        const int column_before = window_state(name_window).cursor_col;
        const int key = window_getchx(name_window);
        const int c = key & 0xFF;
        if (c == ch::enter) {
            complete_name(run);
            return run.typed_count > 0;
        }
        if (c == ch::escape) {
            vpc::terminate(exit_normal);
        }
        if (c == '\b') {
            // window_getchx has already moved the cursor back and blanked the cell.
            if (run.typed_count > 0) {
                run.typed_name[--run.typed_count] = '\0';
            }
        } else if (is_name_character(static_cast<unsigned char>(c)) &&
                   run.typed_count < longest_name) {
            run.typed_name[run.typed_count++] = static_cast<char>(c);
            if (run.typed_count == longest_name) {
                complete_name(run);
                return true;
            }
        } else if (c == 0) {
            erase_last_typed(run);
        } else {
            // Tab, other control characters, "{" to "~" and the code page's signs and lines
            // are not part of a name; nor is anything past a field already full.
            undo_echo(column_before);
        }
    }
}

}  // namespace zol::setup
