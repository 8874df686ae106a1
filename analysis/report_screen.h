// The report screen in window 0: the summary block, the two tables and the key line.
#pragma once

namespace zol::analysis {

struct AnalysisRun;

// Written once, after the counting.
void show_summary(const AnalysisRun& run);

// What the report screen hands back: F9, the printing.
constexpr int print_asked = 99;

// Draws both tables and the key line, then reads keys: Esc ends the program with -99, F9
// returns print_asked; other keys are ignored.
int show_report(const AnalysisRun& run);

}  // namespace zol::analysis
