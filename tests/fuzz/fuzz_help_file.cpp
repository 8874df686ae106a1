#include <cstring>

#include "formats/help_file.h"
#include "shared/help_pages.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_folder();
    write_input("zol_m.hlp", data, size);
    on_machine(question_windows, [] {
        static HelpTable table = make_help_table("zol_m.hlp", 75);  // once, as a program does
        std::memset(table.lines, 0, sizeof(HelpLine) * 75);
        make_window(0, "", 0, 0, 24, 78, 1);
        show_window(0);
        make_window(4, "", 1, 4, 23, 77, 1);
        help_file(table);
        for (int page = 0; page < 9; ++page)
            show_help_page(table, page);
    });
    return 0;
}
