#include "setup/name_entry.h"
#include "support/keys.h"
#include "support/program.h"
#include "support/windows.h"

namespace {

constexpr int longest_name = 22;

// Takes the last typed character off the name and blanks its cell in the field.
void erase_last_typed() {
    if (name_entry.typed_count == 0) {
        return;
    }
    name_entry.typed_name[--name_entry.typed_count] = '\0';
    WindowRecord& field = window_library.windows[1];
    const int column = field.cursor_col > 0 ? field.cursor_col - 1 : 0;
    window_xy(1, 0, column);
    put_char_at(field.top + 1, field.left + column + 1, ' ', 7);
}

// A key the name does not take was echoed by window_getchx: put the field back as it was.
void undo_echo(int column_before) {
    WindowRecord& field = window_library.windows[1];
    if (field.cursor_col != column_before) {
        window_xy(1, 0, column_before);
        put_char_at(field.top + 1, field.left + column_before + 1, ' ', 7);
    }
}

void complete_name() {
    int k = 0;
    for (; k < name_entry.typed_count; ++k) {
        name_entry.name_to_write[k] = name_entry.typed_name[k];
    }
    name_entry.name_to_write[k++] = '\n';
    name_entry.name_to_write[k] = '\0';
}

}  // namespace

bool read_student_name() {
    for (;;) {
        const int column_before = window_library.windows[1].cursor_col;
        const int key = window_getchx(1);
        const int c = key & 0xFF;
        if (c == '\r') {
            complete_name();
            return name_entry.typed_count > 0;
        }
        if (c == 27) {
            exit_program(-99);
        }
        if (c == '\b') {
            // window_getchx has already moved the cursor back and blanked the cell.
            if (name_entry.typed_count > 0) {
                name_entry.typed_name[--name_entry.typed_count] = '\0';
            }
        } else if (c >= 32 && c <= 122) {
            name_entry.typed_name[name_entry.typed_count++] = static_cast<char>(c);
            if (name_entry.typed_count == longest_name) {
                complete_name();
                return true;
            }
        } else if (c == 0) {
            erase_last_typed();
        } else {
            // Tab, other control characters and codes 123 and above are not part of a name.
            undo_echo(column_before);
        }
    }
}
