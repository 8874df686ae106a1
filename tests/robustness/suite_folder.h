// A student's folder for running the real programs: the shipped help files, pictures and logo,
// and the question banks and analysis table as shipped, or, where a test asks, small stand-in
// banks in which every question has a figure (graph 1 for the first of each file), so F9
// reaches the picture reader on any question.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/bank_fixture.h"

namespace zol {

namespace suite {

namespace fs = std::filesystem;

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh score file, as the name entry writes it.
inline std::string fresh_score_bytes(const std::string& name = "Robin") {
    return name + "\r\n3600\r\n3600\r\n0\r\n99\r\n" + std::string(60, '0');
}

// Fifteen records of question file `bank` (1 to 4), each with a figure and a hint.
inline std::string stand_in_bank(int bank) {
    std::vector<std::vector<std::string>> records;
    for (int j = 0; j < records_per_bank; ++j) {
        const int n = (bank - 1) * records_per_bank + j + 1;
        RecordHeader h;
        h.text_lines = 3;
        h.solution_lines = 1;
        h.hint_lines = 1;
        h.correct_answer = 2;
        h.question_number = n;
        h.key_row = 2;
        h.key_column = 9;
        h.graph_number = j == 0 ? 1 : 1 + j % 10;
        h.topic_number = 1 + j % 6;
        h.letter_set = n % 2;
        char question[80];
        std::snprintf(question, sizeof question, "Stand-in question %02d: which is two?", n);
        records.push_back({record_header_line(h), question, "",
                           n % 2 == 0 ? "  A) 1   B) 2   C) 3   D) 4   E) 5"
                                      : "  F) 1   G) 2   H) 3   J) 4   K) 5",
                           "Two is the second choice.", "Count to two."});
    }
    return bank_of_records(records, "stand-in bank");
}

inline const char* const bank_names[4] = {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat"};

inline bool shipped_banks_present() {
    const fs::path data = ZOL_DATA_DIR;
    for (const char* name : bank_names) {
        if (!fs::exists(data / name))
            return false;
    }
    return fs::exists(data / "zm_zol.dat");
}

// Copies every data file the programs read into `folder`, with a fresh score file; the
// stand-in banks instead of the shipped ones when asked.
inline void fill_folder(const fs::path& folder, bool stand_in_banks = false) {
    const fs::path data = ZOL_DATA_DIR;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    if (stand_in_banks) {
        for (int b = 1; b <= 4; ++b)
            write_bytes(folder / bank_names[b - 1], stand_in_bank(b));
    }
    write_bytes(folder / "sm_zol.dat", fresh_score_bytes());
}

// A fresh temporary folder, removed with the object.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const char* stem = "zol-robust") {
        std::string pattern =
            (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace suite

}  // namespace zol
