#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/file_io.h"

#if defined(ZOL_HAVE_CUPS)
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace vpc {

namespace {

// The file or device named by ZOL_PRINTER, or nullptr when the setting is absent or empty.
const char* printer_path() {
    const char* path = std::getenv("ZOL_PRINTER");
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

// A report file made here holds the student's name, so it is the user's alone.
constexpr mode_t new_report_mode = 0600;

// Opened without blocking, so a FIFO that nobody reads reads as not selected instead of
// hanging the program; the descriptor blocks again for writing.
int open_for_appending(const char* path) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                        new_report_mode);
    if (fd >= 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) {
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    return fd;
}

std::uint8_t file_status(const char* path) {
    const int fd = open_for_appending(path);
    if (fd < 0) {
        return printer_not_selected;
    }
    close(fd);
    return printer_ready;
}

bool file_write(const char* path, std::string_view bytes) {
    const int fd = open_for_appending(path);
    if (fd < 0) {
        return false;
    }
    const bool written = write_all(fd, bytes);
    const bool closed = close(fd) == 0;
    return written && closed;
}

#if defined(ZOL_HAVE_CUPS)

// The CUPS library is opened the first time the printer is asked for, not linked: only Score &
// Analysis prints, and loading libcups with its two dozen libraries would cost every program
// of the suite several milliseconds at start-up.
struct CupsLibrary {
    bool loaded = false;
    decltype(&cupsGetNamedDest) get_named_dest = nullptr;
    decltype(&cupsGetOption) get_option = nullptr;
    decltype(&cupsFreeDests) free_dests = nullptr;
    decltype(&cupsCopyDestInfo) copy_dest_info = nullptr;
    decltype(&cupsFreeDestInfo) free_dest_info = nullptr;
    decltype(&cupsCreateDestJob) create_dest_job = nullptr;
    decltype(&cupsStartDestDocument) start_dest_document = nullptr;
    decltype(&cupsWriteRequestData) write_request_data = nullptr;
    decltype(&cupsFinishDestDocument) finish_dest_document = nullptr;
    decltype(&cupsCancelDestJob) cancel_dest_job = nullptr;
    decltype(&cupsCheckDestSupported) check_dest_supported = nullptr;
    decltype(&cupsAddOption) add_option = nullptr;
    decltype(&cupsFreeOptions) free_options = nullptr;
};

template <typename F>
bool find_symbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const CupsLibrary& cups() {
    static const CupsLibrary library = [] {
        CupsLibrary l;
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return l;
        }
        l.loaded = find_symbol(handle, "cupsGetNamedDest", l.get_named_dest) &&
                   find_symbol(handle, "cupsGetOption", l.get_option) &&
                   find_symbol(handle, "cupsFreeDests", l.free_dests) &&
                   find_symbol(handle, "cupsCopyDestInfo", l.copy_dest_info) &&
                   find_symbol(handle, "cupsFreeDestInfo", l.free_dest_info) &&
                   find_symbol(handle, "cupsCreateDestJob", l.create_dest_job) &&
                   find_symbol(handle, "cupsStartDestDocument", l.start_dest_document) &&
                   find_symbol(handle, "cupsWriteRequestData", l.write_request_data) &&
                   find_symbol(handle, "cupsFinishDestDocument", l.finish_dest_document) &&
                   find_symbol(handle, "cupsCancelDestJob", l.cancel_dest_job) &&
                   find_symbol(handle, "cupsCheckDestSupported", l.check_dest_supported) &&
                   find_symbol(handle, "cupsAddOption", l.add_option) &&
                   find_symbol(handle, "cupsFreeOptions", l.free_options);
        return l;
    }();
    return library;
}

// The user's default destination as CUPS chooses it (LPDEST, PRINTER, lpoptions, the
// scheduler's default), with its state attributes; nullptr when there is none.
cups_dest_t* default_destination() {
    if (!cups().loaded) {
        return nullptr;
    }
    return cups().get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
}

std::uint8_t cups_status() {
    cups_dest_t* dest = default_destination();
    if (dest == nullptr) {
        return printer_not_selected;
    }
    const char* state = cups().get_option("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cups().get_option("printer-is-accepting-jobs", dest->num_options, dest->options);
    const int state_value = state != nullptr ? std::atoi(state) : 0;
    const bool accepts = accepting == nullptr || std::string_view(accepting) == "true";
    cups().free_dests(1, dest);
    if (state_value == IPP_PSTATE_STOPPED || !accepts) {
        return printer_not_selected;
    }
    if (state_value == IPP_PSTATE_PROCESSING) {
        return printer_busy;
    }
    return printer_ready;
}

bool supports_format(cups_dest_t* dest, cups_dinfo_t* info, const char* format) {
    return cups().check_dest_supported(CUPS_HTTP_DEFAULT, dest, info, "document-format", format) !=
           0;
}

// A queue that takes no page description (a dot-matrix printer's text queue) lays the text out
// itself, and its default side margins would wrap the report's 76-character lines; zero margins
// leave the full 80 columns of a 10-pitch line.
int text_queue_options(cups_dest_t* dest, cups_dinfo_t* info, cups_option_t** options) {
    if (supports_format(dest, info, CUPS_FORMAT_PDF) ||
        supports_format(dest, info, CUPS_FORMAT_POSTSCRIPT)) {
        return 0;
    }
    int count = 0;
    count = cups().add_option("page-left", "0", count, options);
    count = cups().add_option("page-right", "0", count, options);
    return count;
}

// One plain-text job holding the bytes unchanged; the queue's own filters decide what the
// device finally gets.
bool cups_write(std::string_view bytes) {
    cups_dest_t* dest = default_destination();
    if (dest == nullptr) {
        return false;
    }
    bool sent = false;
    cups_dinfo_t* info = cups().copy_dest_info(CUPS_HTTP_DEFAULT, dest);
    int job_id = 0;
    cups_option_t* options = nullptr;
    const int option_count = info != nullptr ? text_queue_options(dest, info, &options) : 0;
    if (info != nullptr &&
        cups().create_dest_job(CUPS_HTTP_DEFAULT, dest, info, &job_id, "ZOL MATH report",
                               option_count, options) == IPP_STATUS_OK) {
        if (cups().start_dest_document(CUPS_HTTP_DEFAULT, dest, info, job_id, "report",
                                       CUPS_FORMAT_TEXT, 0, nullptr, 1) == HTTP_STATUS_CONTINUE) {
            const bool written = cups().write_request_data(CUPS_HTTP_DEFAULT, bytes.data(),
                                                           bytes.size()) == HTTP_STATUS_CONTINUE;
            const bool finished =
                cups().finish_dest_document(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK;
            sent = written && finished;
        } else {
            // A job without its document would wait in the queue for ever.
            cups().cancel_dest_job(CUPS_HTTP_DEFAULT, dest, job_id);
        }
    }
    cups().free_options(option_count, options);
    if (info != nullptr) {
        cups().free_dest_info(info);
    }
    cups().free_dests(1, dest);
    return sent;
}

// How long the spooler may take to answer one question or take one job.
constexpr int spooler_time_limit_ms = 4000;

// Runs the spooler work in a child process and gives up on it after the time limit, so that a
// hung or unreachable scheduler (libcups waits a minute on a socket that never answers) reads
// as not selected instead of freezing the program. The answer is one byte through a pipe.
template <typename Work>
std::uint8_t within_spooler_time(std::uint8_t on_timeout, Work work) {
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        return on_timeout;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        const std::uint8_t result = work();
        _exit(write(answer[1], &result, 1) == 1 ? 0 : 1);
    }
    close(answer[1]);
    std::uint8_t result = on_timeout;
    if (child > 0) {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + std::chrono::milliseconds(spooler_time_limit_ms);
        pollfd ready{answer[0], POLLIN, 0};
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
            const int polled = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
            if (polled > 0) {
                std::uint8_t byte = 0;
                if (read(answer[0], &byte, 1) == 1) {
                    result = byte;
                }
                break;
            }
            if (polled == 0 || errno != EINTR) {
                break;
            }
        }
        kill(child, SIGKILL);  // done or given up: either way it has nothing more to say
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(answer[0]);
    return result;
}

#endif

}  // namespace

std::uint8_t printer_port_status() {
    if (const char* path = printer_path()) {
        return file_status(path);
    }
#if defined(ZOL_HAVE_CUPS)
    if (!cups().loaded) {
        return printer_not_selected;
    }
    return within_spooler_time(printer_not_selected, cups_status);
#else
    return printer_not_selected;
#endif
}

namespace {

// The PC's printer prints code page 437; here a file and the spooler's text filters read UTF-8,
// so the code page's upper half (a name's é, 0x82) goes out as its character in UTF-8.
std::string printer_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            append_utf8(text, cp437_to_unicode(byte));
        }
    }
    return text;
}

}  // namespace

bool printer_port_write(std::string_view report) {
    const std::string text = printer_text(report);
    const std::string_view bytes = text;
    if (const char* path = printer_path()) {
        return file_write(path, bytes);
    }
#if defined(ZOL_HAVE_CUPS)
    if (!cups().loaded) {
        return false;
    }
    return within_spooler_time(0, [bytes]() -> std::uint8_t { return cups_write(bytes); }) == 1;
#else
    return false;
#endif
}

bool printer_port_has_cups() {
#if defined(ZOL_HAVE_CUPS)
    return cups().loaded;
#else
    return false;
#endif
}

}  // namespace vpc
