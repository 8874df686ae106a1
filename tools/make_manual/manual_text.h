// The manual's own words, before the programs' help pages: how to start and where things are.
#pragma once

#include <vector>

namespace zol {

struct ManualParagraph {
    const char* heading;  // nullptr: a paragraph under the last heading
    const char* text;     // UTF-8; "`...`" marks a command, set in the typewriter face
};

const std::vector<ManualParagraph>& starting_text();

}  // namespace zol
