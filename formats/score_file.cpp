#include "formats/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/dos_text.h"
#include "platform/file_io.h"
#include "platform/vpc.h"
#include "support/error_exit.h"

namespace {

void append_line(std::string& out, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            out += '\r';
        }
        out += *p;
    }
}

}  // namespace

void read_scores(ScoreRecord& record, ScoreRead how) {
    DosTextFile file;
    const OpenResult opened = file.open(score_file_name);
    if (opened == OpenResult::cannot_open) {
        error_exit(ErrorCode::cannot_open, "READ_SCORES");
    }
    if (opened == OpenResult::read_error || !file.read_line(record.student_name, 24)) {
        error_exit(ErrorCode::io_error, "READ_SCORES");
    }
    int value = 0;
    // Line 3 repeats line 2; the value read last is the one kept.
    if (file.read_number(value))
        record.time_left = static_cast<std::int16_t>(value);
    if (file.read_number(value))
        record.time_left = static_cast<std::int16_t>(value);
    if (file.read_number(value))
        record.mode_status = static_cast<std::int16_t>(value);
    if (file.read_number(value))
        record.spare_number = static_cast<std::int16_t>(value);
    if (how == ScoreRead::name_and_status) {
        return;
    }
    file.read_char();
    int c = 0;
    for (std::size_t k = 0; (c = file.read_char()) >= 0; ++k) {
        if (k < record.answers.size()) {
            record.answers[k] = static_cast<std::int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
        }
    }
}

std::string score_file_bytes(const ScoreRecord& record) {
    std::string out;
    append_line(out, record.student_name);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%04d\n%04d\n%d\n%02d\n", record.time_left,
                  record.time_left, record.mode_status, record.spare_number);
    append_line(out, numbers);
    for (std::int16_t code : record.answers) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", code);
        out += digits[0];
    }
    return out;
}

// The new file is written beside the old one, flushed to disk and only then put in its place,
// so a full disk or a crash mid-write never leaves a truncated score file behind: the old one
// stays as it was.
void write_scores(ScoreRecord& record, ScoreStatus rule, bool time_expired) {
    if (rule == ScoreStatus::test) {
        record.mode_status = static_cast<std::int16_t>(record.answers[59] == 0 ? 1 : 4);
        if (time_expired) {
            record.mode_status = 4;
        }
    } else if (rule == ScoreStatus::tutorial) {
        record.mode_status = static_cast<std::int16_t>(record.answers[59] == 0 ? 5 : 8);
    }
    char temporary[] = "sm_zol.dat.XXXXXX";
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        error_exit(ErrorCode::cannot_open, "WRITE_SCORES");
    }
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && vpc::write_all(fd, score_file_bytes(record));
    ok = ok && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary, score_file_name) == 0;
    if (!ok) {
        ::unlink(temporary);
        error_exit(ErrorCode::io_error, "WRITE_SCORES");
    }
}

ScoreRecord fresh_scores(const char* name_line) {
    ScoreRecord record;
    std::snprintf(record.student_name, sizeof record.student_name, "%s", name_line);
    record.time_left = 3600;
    record.mode_status = 0;
    record.spare_number = 99;
    return record;
}
