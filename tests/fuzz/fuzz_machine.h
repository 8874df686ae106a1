// What every fuzz target shares: a headless machine where a fatal error ends only the one input,
// and the input as the bytes a reader takes from memory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "platform/vpc.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol {

// The folder goes when the run ends; a run that crashes leaves it for the test command to clear.
inline void fuzz_folder() {
    static std::string made;
    if (made.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
            std::abort();
        made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
    }
}

inline std::string_view input_bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs `read` with the machine started as a program starts it; spaces answer every wait.
template <typename F>
void on_machine(WindowVariant variant, F&& read) {
    vpc::HeadlessBackend pc;
    for (int i = 0; i < 8; ++i)
        pc.type(key::space);
    vpc::attach(&pc);
    reset_window_library(variant);
    try {
        start_screen(false);
        read();
    } catch (const vpc::ProgramExit&) {
    } catch (const vpc::InputExhausted&) {
    }
    reset_window_library(variant);
    vpc::attach(nullptr);
}

}  // namespace zol
