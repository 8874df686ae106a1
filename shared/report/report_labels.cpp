/*
 * Holds the fixed wording of the reports. Topic and group labels are stored padded to the report's
 * column, and trimmed_label strips them for use elsewhere; status_text checks its index before it
 * reads the status table.
 */
#include "shared/report/report_labels.h"

#include "formats/score_file.h"

namespace zol::inline report {

const char* const group_labels[4] = {
    " ",
    " Pre-Algebra & Elementary Algebra          ",
    " Intermediate Algebra & Coordinate Geometry",
    " Plane Geometry & Trigonometry             ",
};

const char* const topic_labels[7] = {
    " ",
    " Pre-Algebra                               ",
    " Elementary Algebra                        ",
    " Intermediate Algebra                      ",
    " Coordinate Geometry                       ",
    " Plane Geometry                            ",
    " Trigonometry                              ",
};

namespace {

// Indexed by mode status; 2, 3, 6 and 7 have no wording and hold a single blank.
constexpr const char* status_texts[mode_status_count] = {
    "No options in progress",  "Test Mode in progress",     " ", " ",
    "Test Mode completed",     "Tutorial Mode in progress", " ", " ",
    "Tutorial Mode completed",
};

}  // namespace

std::string trimmed_label(const char* label) {
    std::string text(label);
    const auto first = text.find_first_not_of(' ');
    // An all-blank label, such as entry 0, ends here; substr would throw if given npos as its
    // start.
    if (first == std::string::npos) {
        return {};
    }
    // For the Trigonometry label the first letter is at 1 and the last at 12, giving a length of
    // 12.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const char* status_text(int mode_status) {
    return mode_status >= 0 && mode_status < mode_status_count ? status_texts[mode_status] : "";
}

}  // namespace zol::inline report
