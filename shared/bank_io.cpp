#include "shared/bank_io.h"

#include <cstring>
#include <new>

#include "platform/vpc.h"
#include "shared/file_error.h"
#include "support/error_exit.h"

namespace zol::inline shared {

BankLine* allocate_question_buffer() {
    BankLine* buffer = new (std::nothrow) BankLine[bank_slots];
    if (buffer == nullptr) {
        error_exit(ErrorCode::out_of_memory, "MAIN");
    }
    std::memset(buffer, 0, sizeof(BankLine) * bank_slots);
    return buffer;
}

void read_bank_file(BankLine* buffer, const char* file_name, std::int16_t question_start[16],
                    std::int32_t* deadline) {
    const std::int32_t started = deadline != nullptr ? vpc::calendar_seconds() : 0;
    vpc::show_screen();  // a notice such as " S E A R C H I N G " stands while the file is read
    stop_on_file_error(load_bank_file(buffer, file_name, question_start), "READ_FILE");
    if (deadline != nullptr) {
        *deadline += vpc::calendar_seconds() - started;
    }
}

}  // namespace zol::inline shared
