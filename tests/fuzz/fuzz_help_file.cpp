#include <cstring>

#include "formats/help_file.h"
#include "shared/help_pages.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {}  // namespace zol

using namespace zol;

// The help file read from memory and every page it names shown.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    on_machine(question_windows, [data, size] {
        static HelpTable table = make_help_table("zol_m.hlp", 75);  // once, as a program does
        std::memset(table.lines.get(), 0, sizeof(HelpLine) * 75);
        make_window(0, "", 0, 0, 24, 78, 1);
        show_window(0);
        make_window(4, "", 1, 4, 23, 77, 1);
        if (load_help_bytes(table, input_bytes(data, size)) != FileResult::ok)
            return;
        // Every page written into the help window, as show_help_page writes it; the window is
        // shown and closed once, since saving and restoring the screen is no part of the reader.
        show_window(4);
        for (int page = 0; page < 9; ++page) {
            window_xy(4, 0, 0);
            write_help_page(table, 4, page);
        }
        close_window(4, 0);
    });
    return 0;
}
