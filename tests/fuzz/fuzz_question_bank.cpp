#include <memory>

#include "formats/question_bank.h"
#include "shared/bank_io.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {}  // namespace zol

using namespace zol;

// Loads the bank and shows each record's text as a question screen would, through every
// question_start entry the header gives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<BankLine[]> buffer(new BankLine[bank_slots]());
    on_machine(question_windows, [data, size] {
        std::int16_t starts[16] = {};
        if (load_bank_bytes(buffer.get(), input_bytes(data, size), starts) != FileResult::ok)
            return;
        for (int k = 0; k < 15; ++k) {
            if (starts[k] == 0)
                continue;
            const RecordHeader h = read_record_header(bank_line(buffer.get(), starts[k]));
            if (h.text_lines < 0 || h.text_lines > 19)
                continue;
            make_window(1, "", 4, 1, h.text_lines + 5, 77, 0);
            show_window(1);
            window_xy(1, 0, 0);
            for (int i = 1; i <= h.text_lines; ++i)
                window_puts(1, bank_line(buffer.get(), starts[k] + i), 3);
            close_window(1, 1);
        }
    });
    return 0;
}
