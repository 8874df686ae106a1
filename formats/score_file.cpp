#include "formats/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/dos_text.h"

namespace zol::inline formats {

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

namespace {

std::int16_t kept_time(int seconds) {
    return static_cast<std::int16_t>(std::clamp(seconds, 0, longest_time_left));
}

FileResult read_fields(DosTextFile& file, ScoreRecord& record, ScoreRead how) {
    if (!file.read_line(record.student_name, sizeof record.student_name)) {
        return FileResult::io_error;
    }
    int value = 0;
    // Line 3 repeats line 2; the value read last is the one kept.
    if (file.read_number(value))
        record.time_left = kept_time(value);
    if (file.read_number(value))
        record.time_left = kept_time(value);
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

}  // namespace

FileResult read_score_file(ScoreRecord& record, ScoreRead how, const char* file_name) {
    DosTextFile file;
    const FileResult opened = file.open(file_name, score_file_limit, Beyond::ignored);
    if (opened != FileResult::ok) {
        return opened;
    }
    return read_fields(file, record, how);
}

FileResult parse_score_file(std::string_view bytes, ScoreRecord& record, ScoreRead how) {
    DosTextFile file;
    file.assign(bytes.substr(0, score_file_limit));
    return read_fields(file, record, how);
}

void fit_score_name(char (&name)[24]) {
    std::size_t length = 0;
    while (length < score_name_length && name[length] != '\0' && name[length] != '\n') {
        ++length;
    }
    name[length] = '\n';
    std::memset(name + length + 1, 0, sizeof name - length - 1);
}

std::string score_file_bytes(const ScoreRecord& record) {
    char name[sizeof record.student_name];
    std::memcpy(name, record.student_name, sizeof name);
    fit_score_name(name);
    std::string out;
    append_line(out, name);
    char numbers[64];
    // A time below zero is no time left at all; the file never says "-0001".
    const int time_left = std::max<int>(record.time_left, 0);
    std::snprintf(numbers, sizeof numbers, "%04d\n%04d\n%d\n%02d\n", time_left, time_left,
                  record.mode_status, record.spare_number);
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

namespace {

// The file a score file name stands for: the end of its chain of symbolic links (a link that
// leads nowhere yet names the file to be made), or the name itself.
std::string score_file_target() {
    std::string path = score_file_name;
    constexpr int most_links = 40;  // as the system's own limit on a path's links
    for (int k = 0; k < most_links; ++k) {
        char link[4096];
        const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0) {
            break;
        }
        link[n] = '\0';
        const std::string::size_type slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? std::string(link)
                                                            : path.substr(0, slash + 1) + link;
    }
    return path;
}

// The file as it stands: whether it may be written, and the bits and owner the new one keeps.
struct Existing {
    bool exists = false;
    bool writable = true;
    struct stat info {};
};

Existing existing_file(const std::string& path) {
    Existing file;
    if (::stat(path.c_str(), &file.info) != 0) {
        return file;
    }
    file.exists = true;
    // Without any write bit the file is protected even from an administrator, who could write
    // it anyway.
    file.writable =
        (file.info.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    return file;
}

}  // namespace

FileResult write_score_file(const ScoreRecord& record) {
    const std::string target = score_file_target();
    const Existing old = existing_file(target);
    if (!old.writable) {
        return FileResult::cannot_open;
    }
    // Hidden and named for the file it replaces: ".sm_zol.dat.XXXXXX", which the launcher
    // removes at the next start if a kill left it between the write and the rename.
    const std::string::size_type slash = target.rfind('/');
    const std::string::size_type name_at = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary = target.substr(0, name_at) + "." + target.substr(name_at) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return FileResult::cannot_open;
    }
    constexpr mode_t new_file_mode = 0600;  // a name and answers are the student's own
    bool ok = true;
    if (old.exists) {
        // Kept where the system allows it; the bits alone matter for who may read the file.
        [[maybe_unused]] const int owned = fchown(fd, old.info.st_uid, old.info.st_gid);
        ok = fchmod(fd, old.info.st_mode & 07777) == 0;
    } else {
        ok = fchmod(fd, new_file_mode) == 0;
    }
    ok = ok && write_whole(fd, score_file_bytes(record));
    ok = ok && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return FileResult::io_error;
    }
    return FileResult::ok;
}

int fresh_time_for(const char* minutes) {
    if (minutes == nullptr)
        return fresh_time_left;
    const std::string_view text(minutes);
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return fresh_time_left;
    int value = 0;
    for (const char digit : text)
        value = value * 10 + (digit - '0');
    if (value < min_test_minutes || value > max_test_minutes)
        return fresh_time_left;
    return value * 60;
}

ScoreRecord fresh_scores(const char* name_line, int time_left) {
    ScoreRecord record;
    std::snprintf(record.student_name, sizeof record.student_name, "%s", name_line);
    record.time_left = static_cast<std::int16_t>(time_left);
    record.mode_status = static_cast<std::int16_t>(ModeStatus::fresh);
    record.spare_number = fresh_spare_number;
    return record;
}

}  // namespace zol::inline formats
