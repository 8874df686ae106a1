#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Opened without blocking, so a FIFO that nobody reads reads as not selected instead of
// hanging the program; the descriptor blocks again for writing.
int open_for_appending(const char* path) {
    const int fd =
        open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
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
                   find_symbol(handle, "cupsCancelDestJob", l.cancel_dest_job);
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
    if (info != nullptr && cups().create_dest_job(CUPS_HTTP_DEFAULT, dest, info, &job_id,
                                                  "ZOL MATH report", 0, nullptr) == IPP_STATUS_OK) {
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
    if (info != nullptr) {
        cups().free_dest_info(info);
    }
    cups().free_dests(1, dest);
    return sent;
}

#endif

}  // namespace

std::uint8_t printer_port_status() {
    if (const char* path = printer_path()) {
        return file_status(path);
    }
#if defined(ZOL_HAVE_CUPS)
    return cups_status();
#else
    return printer_not_selected;
#endif
}

bool printer_port_write(std::string_view bytes) {
    if (const char* path = printer_path()) {
        return file_write(path, bytes);
    }
#if defined(ZOL_HAVE_CUPS)
    return cups_write(bytes);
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
