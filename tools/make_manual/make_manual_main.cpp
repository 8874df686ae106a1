// make_manual DATA_DIR OUT_DIR VERSION
//
// Builds the student's manual from the shipped content in DATA_DIR: OUT_DIR/zolmath-manual.pdf
// and OUT_DIR/figures/*.png, one for every figure a question or a solution has.

#include <exception>
#include <iostream>

#include "tools/make_manual/manual_content.h"
#include "tools/make_manual/manual_pdf.h"

namespace zol {}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_manual DATA_DIR OUT_DIR VERSION\n";
        return 2;
    }
    int status = 0;
    try {
        const ManualContent content = read_manual_content(argv[1]);
        write_manual(content, argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "make_manual: " << e.what() << "\n";
        status = 1;
    }
    release_font_caches();
    return status;
}
