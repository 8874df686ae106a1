// The student's manual as a PDF for print, with every figure also as a PNG file of its own.
#pragma once

#include <filesystem>
#include <string>

#include "tools/make_manual/manual_content.h"

namespace zol {

// "question-08.png" for a question's figure, "solution-41.png" for a solution's.
std::string figure_png_name(const ManualFigure& figure);

// Writes `out_dir`/zolmath-manual.pdf and `out_dir`/figures/*.png (PNGs of figures no longer in
// the content are removed). Throws std::runtime_error when a file cannot be written.
void write_manual(const ManualContent& content, const std::filesystem::path& out_dir,
                  const std::string& version);

// Gives back what cairo and fontconfig keep for the whole process, so that a leak checker run at
// exit reports only what is really lost.
void release_font_caches();

}  // namespace zol
