/*
 * Layers windows on the text screen by copying the cells under a window into its buffer when it is
 * shown and writing them back when it is closed. make_window sets the geometry and allocates,
 * show_window saves and draws, and the output and key routines then work through the window's own
 * cursor. That cursor counts from 0 inside the border, so screen positions add one to the top left
 * corner. Highlight and symbol state belongs to the whole library, not to a window. Overlapping
 * windows must be closed in the reverse order of showing, or an older background is written over a
 * newer window.
 */
#include "support/windows.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/error_exit.h"
#include "support/screen.h"

namespace zol::inline support {

WindowLibrary window_library;

namespace {

// Numbers outside the table name no window: output and key input through them fail as through
// a window that is not shown, and the other operations leave the screen alone.
WindowRecord* record(int n) {
    if (n < 0 || n > 10) {
        return nullptr;
    }
    return &window_library.windows[static_cast<std::size_t>(n)];
}

// Returns a record its callers can use unchecked, because error_exit does not return; label tells
// the user which routine was called.
WindowRecord& shown_record(int n, const char* label) {
    WindowRecord* w = record(n);
    if (w == nullptr || w->active == 0) {
        error_exit(ErrorCode::window_inactive, label);
    }
    return *w;
}

std::uint8_t* cell(int row, int col) {
    return screen_base + row * bytes_per_row + col * bytes_per_cell;
}

// Gives the screen code for a character that follows '~'; '\0' means it has none, and
// window_putchar then prints the character itself.
char symbol_for(char c) {
    switch (c) {
        case '1':
            return '\xF8';
        case '2':
            return '\xE3';
        case '3':
            return '\xB3';
        case '4':
            return '\xFD';
        case '5':
            return '\xAB';
        case '6':
            return '\x1E';
        case '7':
            return '\xF1';
        case '8':
            return '\xFB';
        case '9':
            return '\xAC';
        case 'A':
            return '\xF2';
        case 'B':
            return '\xF3';
        case 'C':
            return '\xF6';
        case 'D':
            return '\xC1';
        case 'E':
            return '\xEC';
        default:
            return '\0';
    }
}

// A title longer than the screen is cut to it: no window is wider.
void copy_title(WindowRecord& w, const char* title) {
    std::snprintf(w.title.data(), w.title.size(), "%s", title != nullptr ? title : "");
}

// The last inner row is bottom - top - 2: with top 5 and bottom 10, row 4 gives 9 > 8 and goes
// back to 3. One step is enough after a line feed on the last row, the furthest that output alone
// can move the cursor.
void cursor_clamp(WindowRecord& w) {
    if (w.cursor_row < 0) {
        w.cursor_row = 0;
    }
    if (w.top + w.cursor_row > w.bottom - 2) {
        --w.cursor_row;
    }
}

}  // namespace

void write_at(int n, int row, int col, const char* text, int attribute) {
    window_xy(n, row, col);
    window_puts(n, text, attribute);
}

const WindowRecord& window_state(int n) {
    static const WindowRecord never_made{};
    return n >= 0 && n < static_cast<int>(window_library.windows.size())
               ? window_library.windows[static_cast<std::size_t>(n)]
               : never_made;
}

void reset_window_library(WindowVariant variant) {
    // Assigning a fresh library frees the buffers without writing them back, so windows still
    // shown stay on the screen.
    window_library = WindowLibrary{};
    window_library.variant = variant;
}

void make_window(int n, const char* title, int top, int left, int bottom, int right, int border) {
    if (n > 10 || n < 0) {
        error_exit(ErrorCode::too_many_windows, "MAKE_WINDOW");
    }
    if (top > 24 || top < 0 || left > 78 || left < 0) {
        error_exit(ErrorCode::range_error, "MAKE_WINDOW");
    }
    if (bottom > 24 || right > 79) {
        error_exit(ErrorCode::window_too_big, "MAKE_WINDOW");
    }
    // The count includes the border, and a cell takes two bytes: rows 5 to 9 and columns 10 to 29
    // make 100 cells and a buffer of 201 bytes. A negative count gets no buffer and so ends in
    // out_of_memory.
    const long cells = static_cast<long>(bottom - top + 1) * (right - left + 1);
    std::unique_ptr<std::uint8_t[]> buffer(
        cells >= 0 ? new (std::nothrow) std::uint8_t[cells * 2 + 1] : nullptr);
    if (buffer == nullptr) {
        error_exit(ErrorCode::out_of_memory, "MAKE_WINDOW");
    }
    WindowRecord& w = window_library.windows[static_cast<std::size_t>(n)];
    w.top = static_cast<std::int16_t>(top);
    w.bottom = static_cast<std::int16_t>(bottom);
    w.left = static_cast<std::int16_t>(left);
    w.right = static_cast<std::int16_t>(right);
    // The slot's former buffer is freed here and the window marked as not shown below, so close a
    // shown window before remaking it, or what it covered is lost.
    w.save_buffer = std::move(buffer);
    copy_title(w, title);
    w.border = static_cast<std::int16_t>(border);
    w.active = 0;
    w.cursor_row = 0;
    w.cursor_col = 0;
}

void set_window_title(int n, const char* title) {
    WindowRecord* w = record(n);
    if (w != nullptr) {
        copy_title(*w, title);
    }
}

// A window that was never made, or was released, has no save buffer: showing it draws nothing
// and leaves it inactive, so its next use reports "window not active" instead of drawing over
// a screen it could never restore.
void show_window(int n) {
    WindowRecord* w = record(n);
    if (w == nullptr || w->save_buffer == nullptr) {
        return;
    }
    // Saving happens only on the change from hidden to shown. Showing an active window again
    // redraws its border and title; a second save would store the window itself as its background.
    if (w->active == 0) {
        save_window_area(n);
        w->active = 1;
    }
    if (w->border != 0) {
        draw_window_border(n);
    }
    // The title lies in the top border row, so it must be drawn after the border.
    draw_window_title(n);
    vpc::bios_set_cursor(w->top + w->cursor_row + 1, w->left + w->cursor_col + 1);
}

void close_window(int n, int release) {
    WindowRecord* w = record(n);
    if (w == nullptr) {
        return;
    }
    w->cursor_row = 0;
    w->cursor_col = 0;
    if (w->active == 1) {
        restore_window_area(n);
    }
    // Freed only after the restore above has read it. With release other than 1 the buffer stays,
    // and show_window can bring the window back without another make_window.
    if (release == 1) {
        w->save_buffer.reset();
    }
}

void clear_window(int n) {
    WindowRecord* w = record(n);
    if (w == nullptr) {
        return;
    }
    // Covers the inner cells only, leaving the border. Nothing here asks whether the window is
    // shown, so clearing a hidden one blanks whatever stands in its area.
    for (int row = w->top + 1; row <= w->bottom - 1; ++row) {
        for (int col = w->left + 1; col <= w->right - 1; ++col) {
            put_char_at(row, col, ' ', attr::normal);
        }
    }
    w->cursor_row = 0;
    w->cursor_col = 0;
}

void window_puts(int n, const char* text, int attribute) {
    // Called for its check alone, so that even an empty text fails on a window that is not shown.
    shown_record(n, "WINDOW_PUTS");
    for (const char* p = text; *p != '\0'; ++p) {
        window_putchar(n, *p, attribute);
    }
}

void window_puts_text(int n, const char* text, int attribute) {
    WindowRecord& w = shown_record(n, "WINDOW_PUTS");
    for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
        const int row = w.top + w.cursor_row + 1;
        const int col = w.left + w.cursor_col + 1;
        // Text that reaches the right border is cut, not wrapped.
        if (col >= w.right || row >= w.bottom) {
            break;
        }
        put_char_at(row, col, *p, attribute);
        ++w.cursor_col;
    }
    window_xy(n, w.cursor_row, w.cursor_col);
}

int window_putchar(int n, char c, int attribute) {
    WindowRecord& w = shown_record(n, "WINDOW_PUTCHAR");
    WindowLibrary& lib = window_library;
    // The tilde prints nothing and only sets the flag; the flag is held in the library, so it
    // lasts into the next call.
    if (lib.variant.symbol_markup && c == '~') {
        lib.symbol_pending = 1;
        return 1;
    }
    // These three take no room on the screen: '{' starts reverse, '@' the variant's accent, and
    // '}' ends either. The mode overrides the caller's attribute and outlives both the call and
    // the window, so a text that opens it must also close it.
    if (c == '{' || c == '}' || c == '@') {
        lib.highlight_mode = c == '{' ? 1 : c == '@' ? 2 : 0;
        return 1;
    }
    if (lib.variant.symbol_markup && lib.symbol_pending == 1) {
        const char symbol = symbol_for(c);
        if (symbol != '\0') {
            c = symbol;
            lib.symbol_pending = 0;
        }
    }
    const int shown_attribute = lib.highlight_mode == 1   ? attr::reverse
                                : lib.highlight_mode == 2 ? lib.variant.accent_attribute
                                                          : attribute;
    const int row = w.top + w.cursor_row + 1;
    const int col = w.left + w.cursor_col + 1;
    // Nothing wraps or scrolls: with left 10 and right 20, cursor columns 0 to 8 are written and
    // further characters are dropped. Markup has already been obeyed by then.
    if (col >= w.right || row >= w.bottom) {
        return 1;
    }
    if (c == '\n') {
        ++w.cursor_row;
        w.cursor_col = 0;
    } else {
        put_char_at(row, col, c, shown_attribute);
        ++w.cursor_col;
    }
    window_xy(n, w.cursor_row, w.cursor_col);
    return 1;
}

int window_xy(int n, int row, int col) {
    WindowRecord* w = record(n);
    // Refuses negative positions and windows with no inner cell, which includes a record never
    // made, as all its corners are 0. Positions past the far edge are accepted, and window_putchar
    // needs that: after the last column its cursor stands on the border.
    if (w == nullptr || row < 0 || w->top >= w->bottom - 1 || col < 0 || w->left >= w->right - 1) {
        error_exit(ErrorCode::range_error, "WINDOW_XY");
    }
    w->cursor_row = static_cast<std::int16_t>(row);
    w->cursor_col = static_cast<std::int16_t>(col);
    vpc::bios_set_cursor(w->top + row + 1, w->left + col + 1);
    return 1;
}

// Reads one key and echoes it at the cursor. Only the key code is returned, so the caller must
// collect the text and handle Enter itself.
int window_getchx(int n) {
    WindowRecord& w = shown_record(n, "WINDOW_GETCHX");
    window_xy(n, w.cursor_row, w.cursor_col);
    const int key = read_key(0);
    const char c = static_cast<char>(key & 0xFF);
    if (c == '\0') {
        return key;
    }
    if (c == '\b') {
        // Stepping back comes first, so that the blank falls on the last character echoed. At
        // column 0 the cursor stays.
        if (w.cursor_col > 0) {
            --w.cursor_col;
        }
        vpc::bios_set_cursor(w.top + w.cursor_row + 1, w.left + w.cursor_col + 1);
        put_char_at(w.top + w.cursor_row + 1, w.left + w.cursor_col + 1, ' ', attr::normal);
    } else if (c != '\r') {
        // With left 10 and right 20 the echo stops after column 8, but the key is still returned,
        // so the caller must limit the length of its text.
        if (w.left + w.cursor_col < w.right - 1) {
            put_char_at(w.top + w.cursor_row + 1, w.left + w.cursor_col + 1, c, attr::normal);
            ++w.cursor_col;
        }
    }
    cursor_clamp(w);
    window_xy(n, w.cursor_row, w.cursor_col);
    return key;
}

// Unlike window_getchx, echoes nothing: it places the cursor, waits and returns the key code.
int window_getche(int n) {
    WindowRecord& w = shown_record(n, "WINDOW_GETCHE");
    window_xy(n, w.cursor_row, w.cursor_col);
    const int key = read_key(0);
    if ((key & 0xFF) == 0) {
        return key;
    }
    cursor_clamp(w);
    window_xy(n, w.cursor_row, w.cursor_col);
    return key;
}

// Stores the cells column by column, an order restore_window_area must share. The window must have
// been made, as neither n nor the buffer is tested.
void save_window_area(int n) {
    WindowRecord& w = window_library.windows[static_cast<std::size_t>(n)];
    std::uint8_t* out = w.save_buffer.get();
    for (int col = w.left; col <= w.right; ++col) {
        for (int row = w.top; row <= w.bottom; ++row) {
            std::uint8_t* p = cell(row, col);
            *out++ = p[0];
            *out++ = p[1];
            // Only the character is blanked; the old attribute stays until something is written to
            // the cell.
            p[0] = ' ';
        }
    }
}

void restore_window_area(int n) {
    WindowRecord& w = window_library.windows[static_cast<std::size_t>(n)];
    const std::uint8_t* in = w.save_buffer.get();
    if (in != nullptr) {
        for (int col = w.left; col <= w.right; ++col) {
            for (int row = w.top; row <= w.bottom; ++row) {
                std::uint8_t* p = cell(row, col);
                p[0] = *in++;
                p[1] = *in++;
            }
        }
    }
    // Set even when there was no buffer to copy back, so the window counts as hidden either way.
    w.active = 0;
}

void draw_window_border(int n) {
    const WindowRecord& w = window_library.windows[static_cast<std::size_t>(n)];
    for (int row = w.top + 1; row <= w.bottom - 1; ++row) {
        put_char_at(row, w.left, '\xB3', attr::normal);
        put_char_at(row, w.right, '\xB3', attr::normal);
    }
    for (int col = w.left + 1; col <= w.right - 1; ++col) {
        put_char_at(w.top, col, '\xC4', attr::normal);
        put_char_at(w.bottom, col, '\xC4', attr::normal);
    }
    put_char_at(w.top, w.left, '\xDA', attr::normal);
    put_char_at(w.top, w.right, '\xBF', attr::normal);
    put_char_at(w.bottom, w.left, '\xC0', attr::normal);
    put_char_at(w.bottom, w.right, '\xD9', attr::normal);
}

void draw_window_title(int n) {
    const WindowRecord& w = window_library.windows[static_cast<std::size_t>(n)];
    // With left 10 and right 50, an 11-character title gets (40 - 11) / 2 = 14 and starts in
    // column 24. Division truncates towards zero, so 41 characters still give 0 and fill the whole
    // top row; a longer title is not drawn.
    const int offset = (w.right - w.left - static_cast<int>(std::strlen(w.title.data()))) / 2;
    if (offset < 0) {
        return;
    }
    put_text_at(w.top, w.left + offset, w.title.data(), attr::normal);
}

}  // namespace zol::inline support
