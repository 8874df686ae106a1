// The files of a student's folder that the next run needs, kept in the store so that any node
// can run any student: the node's own folder is a cache, written from the store before the
// launcher starts and stored back whenever the programs write. Bytes are kept exactly as they
// are (a score file holds the name in code page 437).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/database.h"

namespace zol::server {

// Each practice test's score file (test 1 in the folder itself, tests 2 and 3 in test2/ and
// test3/, where the launcher keeps them) and the test used last, which the launcher notes.
inline constexpr std::string_view last_test_file = ".zolmath-test";
inline constexpr std::array<std::string_view, 4> kept_files = {"sm_zol.dat", "test2/sm_zol.dat",
                                                               "test3/sm_zol.dat", last_test_file};

// Whether `path` (relative to a student's folder) is one of the kept files.
bool is_kept_file(std::string_view path);

// The score file of practice test `test` (1-3), relative to the student's folder.
std::string score_path(int test);

// The stored bytes of one file; nullopt when the store has none.
std::optional<std::string> stored_file(Database& db, std::int64_t account_id,
                                       std::string_view path);
// Every student's stored file at `path`, by account.
std::map<std::int64_t, std::string> stored_files_at(Database& db, std::string_view path);

// Stores the bytes unless another node runs the student's suite now (a node's stale cache never
// overwrites what the running suite wrote); false when refused.
bool store_file(Database& db, std::int64_t account_id, std::string_view path,
                std::string_view bytes, const std::string& node);

// A kept file of the folder `home` as it is on disk; nullopt when it is missing or no plain file.
std::optional<std::string> read_local_file(const std::string& home, std::string_view path);

// Stores every kept file `home` holds (see store_file).
void store_student_folder(Database& db, std::int64_t account_id, const std::string& home,
                          const std::string& node);

// Before the launcher starts: each file the store has replaces the folder's; a file only the
// folder has (a server upgraded from one that kept nothing in the store) is kept and stored.
// Throws StoreError when the store cannot be read, std::runtime_error when the folder cannot
// be written.
void restore_student_folder(Database& db, std::int64_t account_id, const std::string& home);

// Stores every kept file of the students' folders under `students_home` that the store has
// none of, so the teacher's pages of an upgraded server see the work done before.
void import_local_folders(Database& db, const std::string& students_home);

}  // namespace zol::server
