#include "menu/menu_run.h"
#include "tests/fuzz/fuzz_machine.h"

// The menu's logo: any file, of any length, shown for its five seconds on the headless clock.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_folder();
    write_input("zollogo.pic", data, size);
    on_machine(plain_windows, [] { show_logo(); });
    return 0;
}
