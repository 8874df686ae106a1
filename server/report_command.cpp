#include "server/report_command.h"

#include "server/class_report.h"
#include "server/class_table.h"

namespace zol::server {

int run_report_command(Store& store, const Settings& settings,
                       const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err) {
    const bool csv = arguments.size() == 2 && arguments[1] == "--csv";
    if (arguments.size() > 2 || (arguments.size() == 2 && !csv)) {
        err << "usage: zolmath-server class report [--csv]\n";
        return 2;
    }
    const std::string table_path =
        suite_data_folder(settings.launcher) + "/" + analysis_table_file_name;
    const auto table = read_analysis_table_at(table_path);
    if (!table) {
        err << "zolmath-server: cannot read the analysis table " << table_path << "\n";
        return 1;
    }
    const TextTable text = class_table(class_report(store, settings.data_folder, *table));
    out << (csv ? csv_text(text) : terminal_text(text));
    return 0;
}

}  // namespace zol::server
