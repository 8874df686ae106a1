// The sign-in slips as poppler reads them back: every student's name and one-time password
// beside the address, ten to a page, on A4 and Letter.
#include "server/signin_slips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/common/scratch_folder.h"

using namespace zol::server;

namespace {

// pdftotext's pages of the PDF, and pdfinfo's "Page size" line.
struct ReadBack {
    std::vector<std::string> pages;
    std::string size;
};

// Runs the command through the shell and gathers its standard output. The exit status is dropped,
// so a tool that is not installed shows up only as empty text.
std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

ReadBack read_back(const std::string& pdf) {
    write_file("slips.pdf", pdf);
    ReadBack back;
    std::istringstream all(command_output("pdftotext -enc UTF-8 slips.pdf -"));
    // pdftotext ends each page with a form feed, so splitting there gives one string a page; a
    // page holding only spaces and newlines is not counted.
    for (std::string page; std::getline(all, page, '\f');)
        if (page.find_first_not_of(" \n") != std::string::npos)
            back.pages.push_back(page);
    const std::string info = command_output("pdfinfo slips.pdf");
    const auto at = info.find("Page size:");
    // If no newline follows, the count passed to substr is huge and is cut to the end of the text.
    if (at != std::string::npos)
        back.size = info.substr(at, info.find('\n', at) - at);
    return back;
}

TEST(SigninSlips, EveryNameAndPasswordWithTheAddressTenToAPage) {
    ScratchFolder folder;
    std::vector<Slip> slips;
    // The last letter runs from B (i = 1) to X (i = 23), so no two passwords match.
    for (int i = 1; i <= 23; ++i)
        slips.push_back({"Zoë Student " + std::to_string(i),
                         "ABCD EFGH JKMN P" + std::string(1, static_cast<char>('A' + i))});
    // A name of the longest kind still fits its slip.
    slips.push_back({std::string(64, 'W'), "WXYZ WXYZ WXYZ WXYZ"});
    const std::string address = "https://maths.school.example:8443/";
    struct Case {
        Paper paper;
        const char* size;
    };
    // In points, 72 to the inch: A4 is 210 / 25.4 * 72 = 595.276 wide, Letter 8.5 * 72 = 612.
    for (const Case& c : {Case{Paper::a4, "595.276 x 841.89 pts (A4)"},
                          Case{Paper::letter, "612 x 792 pts (letter)"}}) {
        SCOPED_TRACE(c.size);
        const ReadBack back = read_back(slips_pdf(slips, address, c.paper));
        EXPECT_NE(back.size.find(c.size), std::string::npos) << back.size;
        // 24 slips fill pages of 10, 10 and 4. This must stop the test on failure, as the loop
        // below indexes up to page 23 / 10 = 2.
        ASSERT_EQ(back.pages.size(), 3u);
        for (std::size_t i = 0; i < slips.size(); ++i) {
            const std::string& page = back.pages[i / 10];
            // The newline keeps "Zoë Student 1" from being found inside "Zoë Student 10", which is
            // on the same page.
            EXPECT_NE(page.find(slips[i].name + "\n"), std::string::npos) << page;
            EXPECT_NE(page.find(slips[i].password), std::string::npos) << slips[i].name;
        }
        std::size_t addresses = 0;
        for (std::size_t at = 0; (at = back.pages[0].find(address, at)) != std::string::npos; ++at)
            ++addresses;
        EXPECT_EQ(addresses, 10u);
    }
    EXPECT_EQ(paper_named("letter"), Paper::letter);
    EXPECT_EQ(paper_named("a4"), Paper::a4);
    EXPECT_FALSE(paper_named("A5"));
    release_slip_fonts();
}

}  // namespace
