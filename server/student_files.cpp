/*
 * Keeps each student's kept files in step between a local folder and the student_files table.
 * Storing reads the local files and writes them to the database, unless another node holds a live
 * session for the account. Restoring goes the other way: the database's copy wins where there is
 * one, and a file found only on disk is added to the database. The import fills in files the table
 * lacks from all the local folders. Local reads give either a whole regular file or nothing, and
 * local writes replace a file in one rename.
 */
#include "server/student_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "server/http_text.h"

namespace zol::server {
namespace {

namespace fs = std::filesystem;

// Far past any kept file (a score file is under 130 bytes): anything larger is no file of the
// suite's and is not stored.
constexpr std::size_t largest_kept_file = 64 * 1024;
// Read and write for the owner alone; fchmod sets it exactly, whatever the umask is.
constexpr mode_t student_file_mode = 0600;

// The path must be relative: joining an absolute one with / would discard `home`.
std::string joined(const std::string& home, std::string_view path) {
    return (fs::path(home) / std::string(path)).string();
}

// Puts the bytes in place beside the old file and renames them over it, so a suite started
// later never finds half a file. The temporary name is the one the launcher clears after a kill.
void write_local_file(const std::string& home, std::string_view path, const std::string& bytes) {
    const fs::path target = joined(home, path);
    std::error_code error;
    // An error here is not looked at, because a folder that could not be made shows up as a failed
    // mkstemp below.
    fs::create_directories(target.parent_path(), error);
    // The temporary file lies in the target's own folder, since rename cannot cross file systems.
    // For a file named score it starts as .score.XXXXXX, and mkstemp writes the final letters into
    // this string.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        throw std::runtime_error("cannot write in " + target.parent_path().string() + ": " +
                                 std::strerror(errno));
    bool ok = fchmod(fd, student_file_mode) == 0;
    // write may take fewer bytes than asked: if 100 of 130 go out, the next pass sends the last 30
    // from offset 100.
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + at, bytes.size() - at);
        ok = wrote > 0;
        at += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    // close stands first in the condition so the descriptor is closed even after a failed write.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        // Saved before unlink, which may set errno itself.
        const int cause = errno;
        unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(cause));
    }
}

// A row that exists already wins, so local bytes can fill a gap but not replace a stored file.
void store_if_missing(Database& db, std::int64_t account_id, std::string_view path,
                      const std::string& bytes) {
    db.prepare(
          "INSERT INTO student_files (account_id, path, content) VALUES (?, ?, ?) "
          "ON CONFLICT (account_id, path) DO NOTHING")
        ->bind(1, account_id)
        .bind(2, std::string(path))
        .bind_bytes(3, bytes)
        .step();
}

}  // namespace

bool is_kept_file(std::string_view path) {
    return std::find(kept_files.begin(), kept_files.end(), path) != kept_files.end();
}

// Takes the first three kept files as the score files of tests 1 to 3, so their order matters.
// Numbers outside the range are clamped: 0 gives the first and 5 the third.
std::string score_path(int test) {
    return std::string(kept_files[static_cast<std::size_t>(std::clamp(test, 1, 3) - 1)]);
}

std::optional<std::string> stored_file(Database& db, std::int64_t account_id,
                                       std::string_view path) {
    auto query = db.prepare("SELECT content FROM student_files WHERE account_id = ? AND path = ?");
    query->bind(1, account_id).bind(2, std::string(path));
    if (!query->step())
        return std::nullopt;
    return query->bytes(0);
}

std::map<std::int64_t, std::string> stored_files_at(Database& db, std::string_view path) {
    auto query = db.prepare("SELECT account_id, content FROM student_files WHERE path = ?");
    query->bind(1, std::string(path));
    std::map<std::int64_t, std::string> files;
    while (query->step())
        files.emplace(query->integer(0), query->bytes(1));
    return files;
}

// Returns false only when another node has a live session for the account. The SELECT then yields
// no row, so nothing is inserted or updated. Having that test inside the statement leaves no gap
// between checking and writing.
bool store_file(Database& db, std::int64_t account_id, std::string_view path,
                std::string_view bytes, const std::string& node) {
    // The same bytes again (a file restored, a rename that changed nothing) are no write.
    auto write = db.prepare(
        "INSERT INTO student_files (account_id, path, content) "
        "SELECT ?1, ?2, ?3 WHERE NOT EXISTS (SELECT 1 FROM live_sessions "
        "WHERE account_id = ?1 AND node != ?4) "
        "ON CONFLICT (account_id, path) DO UPDATE SET content = excluded.content "
        "WHERE student_files.content != excluded.content");
    write->bind(1, account_id).bind(2, std::string(path)).bind_bytes(3, bytes).bind(4, node);
    write->step();
    if (write->changes() > 0)
        return true;
    // No change has two possible causes: the same bytes were stored already, or another node holds
    // the account. This query tells them apart, and only the second is a refusal.
    auto held = db.prepare("SELECT 1 FROM live_sessions WHERE account_id = ? AND node != ?");
    held->bind(1, account_id).bind(2, node);
    return !held->step();
}

std::optional<std::string> read_local_file(const std::string& home, std::string_view path) {
    const std::string name = joined(home, path);
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a named pipe from
    // hanging it.
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // Type and size are asked of the open descriptor, so they describe the very file that is read
    // below.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= largest_kept_file) {
        std::string content(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t at = 0;
        // Starting `got` at 1 lets the first pass run. An end of file or an error stops the loop
        // short of the full size, and the result is then nullopt rather than part of a file. An
        // empty file skips the loop and gives an empty string.
        for (ssize_t got = 1; got > 0 && at < content.size(); at += static_cast<std::size_t>(got))
            got = read(fd, content.data() + at, content.size() - at);
        if (at == content.size())
            bytes = std::move(content);
    }
    close(fd);
    return bytes;
}

// A file missing locally is skipped, so its stored copy stays.
void store_student_folder(Database& db, std::int64_t account_id, const std::string& home,
                          const std::string& node) {
    for (const std::string_view path : kept_files)
        if (const auto bytes = read_local_file(home, path))
            store_file(db, account_id, path, *bytes, node);
}

void restore_student_folder(Database& db, std::int64_t account_id, const std::string& home) {
    std::map<std::string, std::string> stored;
    {
        // The rows are read into the map and the query closed before anything is written.
        auto query = db.prepare("SELECT path, content FROM student_files WHERE account_id = ?");
        query->bind(1, account_id);
        while (query->step())
            stored.emplace(query->text(0), query->bytes(1));
    }
    for (const std::string_view path : kept_files) {
        const auto local = read_local_file(home, path);
        const auto found = stored.find(std::string(path));
        // Nothing stored means the local file, if there is one, is the only copy, so it goes up to
        // the database.
        if (found == stored.end()) {
            if (local)
                store_if_missing(db, account_id, path, *local);
        } else if (local != found->second) {
            // Reached also when the local file is missing or unreadable, since an empty optional
            // never equals a string. Equal files are left untouched.
            write_local_file(home, path, found->second);
        }
    }
}

void import_local_folders(Database& db, const std::string& students_home) {
    // Read once up front, so files already stored are not opened on disk. store_if_missing still
    // covers a row that another server adds in the meantime.
    std::set<std::pair<std::int64_t, std::string>> stored;
    {
        auto query = db.prepare("SELECT account_id, path FROM student_files");
        while (query->step())
            stored.emplace(query->integer(0), query->text(1));
    }
    std::error_code error;
    for (auto entry = fs::directory_iterator(students_home, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // Entries whose name is no account number are passed over.
        const auto id = parse_account_id(entry->path().filename().string());
        if (!id)
            continue;
        for (const std::string_view path : kept_files)
            if (stored.count({*id, std::string(path)}) == 0)
                if (const auto bytes = read_local_file(entry->path().string(), path))
                    store_if_missing(db, *id, path, *bytes);
    }
}

}  // namespace zol::server
