/*
 * Runs the class report command: it checks the options, loads the analysis table of the chosen
 * test, builds the class report and prints one of two tables from it. Wrong use and an unreadable
 * table both return before the store is queried or anything is written to `out`, which carries
 * only the report.
 */
#include "server/report_command.h"

#include "server/class_report.h"
#include "server/class_table.h"
#include "server/item_report.h"

namespace zol::server {
namespace {

constexpr const char* report_usage =
    "usage: zolmath-server class report [--test N] [--questions] [--csv]\n";
constexpr int last_test = 3;

}  // namespace

int run_report_command(Store& store, const Settings& settings,
                       const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err) {
    bool csv = false;
    bool questions = false;
    int test = 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // One test at a time: 1, 2 or 3, test 1 when none is named.
        if (arguments[i] == "--test") {
            // When --test comes last, the number is empty and fails the length check below. A
            // second --test fails too, because `test` is no longer 0.
            const std::string number = i + 1 < arguments.size() ? arguments[++i] : "";
            if (test != 0 || number.size() != 1 || number[0] < '1' || number[0] > '0' + last_test) {
                err << report_usage;
                return 2;
            }
            test = number[0] - '0';
            continue;
        }
        // An unknown word also binds to `questions` here, but the next check rejects it before the
        // flag is set. A flag already set means the option was repeated, which is refused as well.
        bool& option = arguments[i] == "--csv" ? csv : questions;
        if ((arguments[i] != "--csv" && arguments[i] != "--questions") || option) {
            err << report_usage;
            return 2;
        }
        option = true;
    }
    test = test == 0 ? 1 : test;
    const std::string suite_data = test_folder(suite_data_folder(settings.launcher), test);
    const std::string table_path = suite_data + "/" + analysis_table_file_name;
    const auto table = read_analysis_table_at(table_path);
    if (!table) {
        err << "zolmath-server: cannot read the analysis table " << table_path << "\n";
        return 1;
    }
    const ClassReport report = class_report(store, settings.data_folder, *table, test);
    if (questions) {
        const TestStatistics stats = item_statistics(finished_answers(report), *table);
        const LetterSets letters = read_letter_sets(suite_data);
        out << (csv ? csv_text(item_table(stats, letters)) : item_report_text(stats, letters));
        return 0;
    }
    const TextTable text = class_table(report);
    out << (csv ? csv_text(text) : terminal_text(text));
    return 0;
}

}  // namespace zol::server
