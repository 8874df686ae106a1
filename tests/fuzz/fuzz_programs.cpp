// Test Mode, Explanation Mode and Tutorial Mode, each run headless on a fuzzed score file, bank
// file and key script, in a folder that holds the shipped data otherwise. The input is: one
// byte choosing the program and the bank, the score file and the bank file (each a 16-bit
// length, low byte first, then its bytes), and the rest as keys and pauses.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "formats/question_bank.h"
#include "formats/score_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/program.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {

// The three programs' mains (their headers each name their windows, so they do not go together).
namespace timed_test {
void timed_test_main();
}
namespace explain {
void explain_main();
}
namespace tutorial {
void tutorial_main();
}

namespace {

namespace fs = std::filesystem;
namespace key = vpc::key;

// The keys the programs answer, and a few they do not.
constexpr std::array<std::uint16_t, 32> keys = {
    key::space, key::enter,     key::escape, key::up,   key::down, key::left,    key::right,
    key::f1,    key::f2,        key::f3,     key::f4,   key::f5,   key::f6,      key::f7,
    key::f8,    key::f9,        key::f10,    key::home, key::end,  key::page_up, key::page_down,
    key::tab,   key::backspace, 0x0061,      0x0062,    0x0063,    0x0064,       0x0065,
    0x0066,     0x0073,         0x0031,      0x0035,
};
// Script bytes from here on are pauses of (byte - first_pause) seconds, so the clock runs out.
constexpr std::uint8_t first_pause = 0xE0;

// The shipped data, copied once into the fuzz folder, so that no run can write to the
// repository's files. (TMPDIR=/dev/shm for long runs: the score file's fsync then costs
// nothing.)
const fs::path& shipped_copy() {
    static fs::path copy;
    if (copy.empty()) {
        copy = fs::path(fuzz_folder()) / "shipped";
        fs::create_directory(copy);
        for (const auto& entry : fs::directory_iterator(ZOL_DATA_DIR)) {
            if (entry.is_regular_file()) {
                fs::copy_file(entry.path(), copy / entry.path().filename());
            }
        }
    }
    return copy;
}

// A fresh folder for each input, holding links to the shipped data and nothing an earlier
// input wrote, so that every finding reproduces from its input alone.
void fresh_folder() {
    const fs::path& shipped = shipped_copy();
    const fs::path folder = fs::path(fuzz_folder()) / "input";
    fs::current_path(fuzz_folder());
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::current_path(folder);
}

std::string_view take(std::string_view& input) {
    if (input.size() < 2) {
        input = {};
        return {};
    }
    const std::size_t length = static_cast<unsigned char>(input[0]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(input[1])) << 8;
    input.remove_prefix(2);
    const std::string_view part = input.substr(0, length);
    input.remove_prefix(part.size());
    return part;
}

// A file of its own in place of any link to the shipped copy, which stays as it was.
void write_bytes(const char* name, std::string_view bytes) {
    fs::remove(name);
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) {
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

}  // namespace zol

using namespace zol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fresh_folder();
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int program = data[0] % 3;
    const int bank = 1 + (data[0] / 3) % bank_count;
    write_bytes(score_file_name, take(input));
    const std::string_view bank_bytes = take(input);
    // The shipped bank stays for a bank part left empty, so runs get past the first file.
    if (!bank_bytes.empty()) {
        write_bytes(bank_file_names[bank], bank_bytes);
    }

    vpc::HeadlessBackend pc;
    pc.graphics = (data[0] & 0x80) == 0;
    for (unsigned char c : input) {
        if (c >= first_pause) {
            pc.pause((c - first_pause) * 1000);
        } else {
            pc.type(keys[c % keys.size()]);
        }
    }
    if (size % 2 == 1) {
        pc.hangup();
    }
    void (*const mains[3])() = {timed_test::timed_test_main, explain::explain_main,
                                tutorial::tutorial_main};
    try {
        run_program(pc, question_windows, mains[program]);
    } catch (const vpc::InputExhausted&) {
    }
    return 0;
}
