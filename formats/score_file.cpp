#include "formats/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/dos_text.h"

namespace {

void append_line(std::string& out, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            out += '\r';
        }
        out += *p;
    }
}

// Every byte, going on after interrupted and partial writes; false when the system refuses one.
bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

FileResult read_score_file(ScoreRecord& record, ScoreRead how) {
    DosTextFile file;
    const FileResult opened = file.open(score_file_name);
    if (opened != FileResult::ok) {
        return opened;
    }
    if (!file.read_line(record.student_name, sizeof record.student_name)) {
        return FileResult::io_error;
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
        return FileResult::ok;
    }
    file.read_char();
    int c = 0;
    for (std::size_t k = 0; (c = file.read_char()) >= 0; ++k) {
        if (k < record.answers.size()) {
            record.answers[k] = static_cast<std::int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
        }
    }
    return FileResult::ok;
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

void apply_score_status(ScoreRecord& record, ScoreStatus rule, bool time_expired) {
    const bool last_open = record.answers[question_count - 1] == answer_none;
    ModeStatus status = static_cast<ModeStatus>(record.mode_status);
    if (rule == ScoreStatus::test) {
        status =
            last_open && !time_expired ? ModeStatus::test_in_progress : ModeStatus::test_completed;
    } else if (rule == ScoreStatus::tutorial) {
        status = last_open ? ModeStatus::tutorial_in_progress : ModeStatus::tutorial_completed;
    }
    record.mode_status = static_cast<std::int16_t>(status);
}

FileResult write_score_file(const ScoreRecord& record) {
    char temporary[] = "sm_zol.dat.XXXXXX";
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        return FileResult::cannot_open;
    }
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && write_whole(fd, score_file_bytes(record));
    ok = ok && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary, score_file_name) == 0;
    if (!ok) {
        ::unlink(temporary);
        return FileResult::io_error;
    }
    return FileResult::ok;
}

ScoreRecord fresh_scores(const char* name_line) {
    ScoreRecord record;
    std::snprintf(record.student_name, sizeof record.student_name, "%s", name_line);
    record.time_left = fresh_time_left;
    record.mode_status = static_cast<std::int16_t>(ModeStatus::fresh);
    record.spare_number = fresh_spare_number;
    return record;
}
