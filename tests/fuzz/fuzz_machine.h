// What every fuzz target shares: the input written to the file the reader opens, in a folder of
// its own, read on a headless machine where a fatal error ends only the one input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/vpc.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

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

inline void write_input(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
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
