/*
 * Turns score files into kept attempts. When the watcher reports a written file, its bytes go from
 * the student's folder into the store; note then reads the scores back from the store, test by
 * test, and note_scores adds an attempt if the run's key differs from the recorded one. The
 * constructor loads the tables, sets up the watcher, imports what the folders already hold and
 * notes every student, and lost watcher events lead to another pass over all of them. History's
 * methods log the store errors they meet and do not pass them on.
 */
#include "server/history.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "formats/student_name.h"
#include "server/class_report.h"
#include "server/node_registry.h"
#include "server/score_watcher.h"
#include "server/server.h"
#include "server/student_files.h"
#include "shared/report/topic_counts.h"

namespace zol::server {

namespace fs = std::filesystem;

namespace {

// A code outside 0 to 9 is written as 0, so codes 3, 12 and -1 give "300": one character per
// answer, and a position in the text stays tied to its question.
std::string answer_digits(const ScoreRecord& scores) {
    std::string digits;
    for (const std::int16_t code : scores.answers)
        digits += static_cast<char>('0' + (code >= 0 && code <= 9 ? code : 0));
    return digits;
}

bool finished(const ScoreRecord& scores) {
    return scores.mode_status == static_cast<std::int16_t>(ModeStatus::test_completed) ||
           scores.mode_status == static_cast<std::int16_t>(ModeStatus::tutorial_completed);
}

}  // namespace

std::optional<std::string> finished_run_key(const std::optional<ScoreRecord>& scores) {
    if (!scores || !finished(*scores))
        return std::nullopt;
    // Status 4 with 120 left, answers 1 and 3 and the name ANN gives "4:120:13:ANN". A repeat with
    // the same answers is still a new run if the time left differs. The name comes last, so a
    // colon inside it cannot be taken for one between the other fields.
    return std::to_string(scores->mode_status) + ":" + std::to_string(scores->time_left) + ":" +
           answer_digits(*scores) + ":" + scores->student_name;
}

Attempt attempt_of(std::int64_t account_id, const ScoreRecord& scores, const AnalysisTable& table,
                   std::int64_t now, int test) {
    const TopicCounts counts = count_answers(scores.answers, table);
    Attempt attempt;
    attempt.account_id = account_id;
    attempt.finished_at = now;
    attempt.test = test;
    attempt.mode_status = scores.mode_status;
    attempt.student_name = name_to_utf8(scores.student_name);
    attempt.answers = answer_digits(scores);
    attempt.correct = counts.correct_total;
    // The values are joined by spaces and attempt_percents splits at white space, so a value with
    // a space inside would shift every one after it. Groups and topics are numbered from 1, and
    // slot 0 of the counts is not read here.
    attempt.percents = percent_text(counts.correct_total, question_count);
    for (std::size_t g = 1; g <= group_count; ++g)
        attempt.percents += " " + percent_text(counts.group_correct[g], counts.group_questions[g]);
    for (std::size_t t = 1; t <= topic_count; ++t)
        attempt.percents += " " + percent_text(counts.topic_correct[t], counts.topic_questions[t]);
    return attempt;
}

bool note_scores(Store& store, std::int64_t account_id, const std::optional<ScoreRecord>& scores,
                 const AnalysisTable& table, std::int64_t now, int test) {
    const auto run = finished_run_key(scores);
    if (!run) {
        // With no finished run in the file the recorded key is dropped, so that the same result
        // reached again later counts as a new run.
        store.set_finished_run(account_id, std::nullopt, test);
        return false;
    }
    // A finished run can be met many times while it stays in the score file; an equal key means it
    // has been kept.
    if (store.finished_run(account_id, test) == run)
        return false;
    // The key goes in together with the attempt, and the store's answer is passed on: the check
    // above cannot by itself stop two nodes from both adding the run.
    return store.add_attempt(attempt_of(account_id, *scores, table, now, test), *run);
}

std::vector<std::string> attempt_percents(const Attempt& attempt) {
    std::istringstream in(attempt.percents);
    std::vector<std::string> percents;
    for (std::string value; in >> value;)
        percents.push_back(value);
    return percents;
}

// Wall-clock time, not the steady clock, because the value is kept with the attempt and must mean
// the same after a restart or on another node.
std::int64_t seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

History::History(boost::asio::io_context& io, Store& store, std::string data_folder,
                 const std::string& analysis_table,
                 std::function<void(std::function<void()>)> on_database, std::string node)
    : store_(store), data_folder_(std::move(data_folder)), node_(std::move(node)) {
    const fs::path first(analysis_table);
    for (int test = 1; test <= test_count; ++test)
        tables_[static_cast<std::size_t>(test - 1)] = read_analysis_table_at(
            (fs::path(test_folder(first.parent_path().string(), test)) / first.filename())
                .string());
    // The tables are filled only here, so without test 1's there is no watcher and no import, and
    // note and note_all return at once for as long as the object lives.
    if (!ready())
        return;
    if (!on_database)
        on_database = [](std::function<void()> work) { work(); };
    // The work handed to on_database holds a bare pointer to this object, so it must have run or
    // been dropped before the object goes.
    watcher_ = std::make_unique<ScoreWatcher>(
        io, data_folder_ + "/" + students_folder,
        [this, on_database](std::int64_t id, const std::string& path) {
            on_database([this, id, path] { file_written(id, path); });
        },
        [this, on_database] { on_database([this] { store_every_folder(); }); });
    // The import and the note_all after it run directly on the constructing thread, not through
    // on_database. A failed import is logged and construction goes on.
    try {
        // What the folders hold from before the store kept files is kept now.
        import_local_folders(store_.database(), data_folder_ + "/" + students_folder);
    } catch (const StoreError& error) {
        std::cerr << "zolmath-server: cannot store the students' files: " << error.what() << "\n";
    }
    note_all();
}

// Defined here because the header only declares ScoreWatcher, and unique_ptr needs the full type
// to delete it.
History::~History() = default;

void History::file_written(std::int64_t account_id, const std::string& path) {
    try {
        if (const auto bytes = read_local_file(student_home(data_folder_, account_id), path))
            store_file(store_.database(), account_id, path, *bytes, node_);
    } catch (const StoreError& error) {
        // The file stays in the folder; its next write, or the end of the session, stores it.
        std::cerr << "zolmath-server: cannot store a student's file: " << error.what() << "\n";
    }
    // This has to follow the storing, as note reads the scores from the store and not from the
    // folder.
    if (path != last_test_file)
        note(account_id);
}

void History::store_every_folder() {
    try {
        // Only the suites this node runs write now; another folder here may be an old cache of
        // a student who has run on another node since.
        for (const auto& [id, leaving] : sessions_of(store_.database(), node_))
            store_student_folder(store_.database(), id, student_home(data_folder_, id), node_);
    } catch (const StoreError& error) {
        std::cerr << "zolmath-server: cannot store a student's file: " << error.what() << "\n";
    }
    // Runs even when the storing above failed, on whatever the store holds by then.
    note_all();
}

void History::note(std::int64_t account_id) {
    try {
        if (!ready() || !store_.find_account(account_id))
            return;
        // Every test is looked at, whichever file was written; a run that has not changed has the
        // same key and adds nothing.
        for (int test = 1; test <= test_count; ++test)
            if (const AnalysisTable* marks = table(test))
                note_scores(store_, account_id, stored_scores(store_, account_id, test), *marks,
                            seconds_now(), test);
    } catch (const StoreError& error) {
        // The run stays in the score file; the next write or page view tries again.
        std::cerr << "zolmath-server: cannot keep a finished run: " << error.what() << "\n";
    }
}

void History::note_all() {
    // One try covers the whole pass, so a store error leaves the remaining students to a later
    // note or pass.
    try {
        if (!ready())
            return;
        const std::vector<Account> accounts = store_.accounts();
        for (int test = 1; test <= test_count; ++test) {
            const AnalysisTable* marks = table(test);
            if (!marks)
                continue;
            // One read of the test's files for the whole school.
            const auto files = stored_files_at(store_.database(), score_path(test));
            for (const Account& account : accounts) {
                if (!account.is_student())
                    continue;
                // A student without a stored file is passed on as nullopt, not skipped, since a
                // missing run must reach note_scores for the recorded key to be dropped.
                const auto file = files.find(account.id);
                note_scores(
                    store_, account.id,
                    scores_from(file == files.end() ? std::nullopt : std::optional(file->second)),
                    *marks, seconds_now(), test);
            }
        }
    } catch (const StoreError& error) {
        std::cerr << "zolmath-server: cannot keep a finished run: " << error.what() << "\n";
    }
}

}  // namespace zol::server
