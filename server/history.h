// The students' history: every finished test (status 4) and tutorial (status 8) a score file
// shows is kept in the database once, with its percents, and stays there when the student
// clears the score file. Each file the programs write in this node's students' folders is
// stored as it is written, and the history is read from the stored files, so a run finished
// on any node is kept. The server only ever reads the score files the programs write.
#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/analysis_table.h"
#include "formats/score_file.h"
#include "server/store.h"

namespace zol::server {

class ScoreWatcher;

// What names a finished run in a score file (its mode, time, name and answers); nullopt when
// the file holds a run under way or none.
std::optional<std::string> finished_run_key(const std::optional<ScoreRecord>& scores);

// The practice tests a student's folder may hold, each with its own score file.
inline constexpr int test_count = 3;

// The attempt a finished score file of practice test `test` shows, marked as Score & Analysis
// marks it.
Attempt attempt_of(std::int64_t account_id, const ScoreRecord& scores, const AnalysisTable& table,
                   std::int64_t now, int test = 1);

// Keeps the run the score file of practice test `test` shows if it is finished and not kept
// yet; true when it was added. Two nodes noting the same run at once keep it once.
bool note_scores(Store& store, std::int64_t account_id, const std::optional<ScoreRecord>& scores,
                 const AnalysisTable& table, std::int64_t now, int test = 1);

// The percents an attempt kept, as the report shows them: the whole, then the groups, then the
// topics.
std::vector<std::string> attempt_percents(const Attempt& attempt);

std::int64_t seconds_now();

// Watches this node's students' folders, stores each kept file as soon as it is written and
// keeps each finished run: no polling, so an idle class costs the server nothing.
class History {
  public:
    // `analysis_table` is the installed suite's test 1 table; tests 2 and 3 have theirs in the
    // test2/ and test3/ folders beside it. Without test 1's nothing can be marked and the
    // history waits (`ready` is false); a test whose table is missing is not kept. `on_database`
    // runs the watcher's work where the store is used (by default at once, on the event loop).
    // `node` is this node's name in the district's registry: a file is stored only while no
    // other node runs the student's suite.
    History(boost::asio::io_context& io, Store& store, std::string data_folder,
            const std::string& analysis_table,
            std::function<void(std::function<void()>)> on_database = {}, std::string node = {});
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    bool ready() const { return tables_[0].has_value(); }
    // Practice test `test`'s table (1-3), nullptr when it could not be read.
    const AnalysisTable* table(int test = 1) const {
        const auto& table = tables_[static_cast<std::size_t>(test - 1)];
        return table ? &*table : nullptr;
    }
    // Reads one student's stored score files now (one per test); and every student's.
    void note(std::int64_t account_id);
    void note_all();

  private:
    // The programs wrote the kept file `path` in the student's folder.
    void file_written(std::int64_t account_id, const std::string& path);
    // Events were lost: the folder of every suite this node runs is stored again.
    void store_every_folder();

    Store& store_;
    std::string data_folder_;
    std::string node_;
    std::array<std::optional<AnalysisTable>, test_count> tables_;
    std::unique_ptr<ScoreWatcher> watcher_;
};

}  // namespace zol::server
