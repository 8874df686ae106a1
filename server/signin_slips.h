// The sign-in slips a teacher prints and cuts apart: one per student with the page's address,
// the name and the one-time password, as a PDF in A4 or Letter. The passwords are in the PDF
// only; nothing here keeps them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

enum class Paper { a4, letter };

// "a4" or "letter"; nullopt for anything else.
std::optional<Paper> paper_named(std::string_view name);

struct Slip {
    std::string name;
    std::string password;
};

// Ten slips a page, two across and five down, with dashed cut lines between them. Empty when
// cairo cannot make the PDF (out of memory).
std::string slips_pdf(const std::vector<Slip>& slips, const std::string& address, Paper paper);

// Gives back what cairo and fontconfig keep for the next PDF, once no PDF is being made any
// more (at the end of the program), so a leak check sees nothing left.
void release_slip_fonts();

}  // namespace zol::server
