// Text over a mode-4 picture as the question programs write it: the BIOS draws each character in
// an 8 x 8 cell of a 40 x 25 grid, glyph pixels in colour 3, every other pixel of the cell 0.
#pragma once

#include <cstdint>
#include <string>

#include "formats/graph_captions.h"
#include "platform/cga.h"
#include "platform/font8x8.h"

constexpr int figure_text_rows = 25;
constexpr int figure_text_columns = 40;
constexpr int figure_cell = 8;
constexpr int figure_ink = 3;

inline void write_figure_text(std::uint8_t* cga_buffer, int row, int column,
                              const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int col = column + static_cast<int>(i);
        if (row < 0 || row >= figure_text_rows || col < 0 || col >= figure_text_columns) {
            continue;
        }
        const std::uint8_t* glyph = vpc::font8x8_glyph(static_cast<unsigned char>(text[i]));
        for (int y = 0; y < figure_cell; ++y) {
            for (int x = 0; x < figure_cell; ++x) {
                const bool ink = (glyph[y] & (0x80 >> x)) != 0;
                vpc::cga_set_pixel(cga_buffer, figure_cell * col + x, figure_cell * row + y,
                                   ink ? figure_ink : 0);
            }
        }
    }
}

// The question number line and the captions of graph `graph_number`, in the programs' order.
inline void write_figure_captions(std::uint8_t* cga_buffer, int graph_number, int question_number) {
    write_figure_text(cga_buffer, 1, 1, " QUESTION #" + std::to_string(question_number));
    for (const GraphCaption& caption : graph_captions(graph_number)) {
        write_figure_text(cga_buffer, caption.row, caption.column, caption.text);
    }
}
