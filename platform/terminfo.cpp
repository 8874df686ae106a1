#include "platform/terminfo.h"

#include <term.h>

#undef columns
#undef lines

#include <cstring>

namespace vpc {

namespace {

// A terminfo string, or empty where the terminal lacks it. Padding ("$<5>") is left out: it
// was for real serial terminals, and every emulator takes the bytes as fast as they come.
std::string capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

// Everything the suite needs is copied out of the entry, so it is let go at once: a second load
// (another terminal) then neither leaks the first nor finds it.
struct LoadedEntry {
    LoadedEntry(const LoadedEntry&) = delete;
    LoadedEntry& operator=(const LoadedEntry&) = delete;
    LoadedEntry() = default;
    ~LoadedEntry() {
        if (cur_term != nullptr) {
            del_curterm(cur_term);
            cur_term = nullptr;
        }
    }
};

}  // namespace

TerminalFound load_terminal_description(int fd, TerminalDescription& description) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != 0) {
        return TerminalFound::unknown;
    }
    const LoadedEntry entry;
    TerminalStrings& s = description.strings;
    s.cup = capability("cup");
    if (s.cup.empty()) {
        return TerminalFound::cannot_move_cursor;
    }
    s.hpa = capability("hpa");
    s.vpa = capability("vpa");
    s.cub1 = capability("cub1");
    s.cuf1 = capability("cuf1");
    s.cub = capability("cub");
    s.cuf = capability("cuf");
    s.cr = capability("cr");
    s.el = capability("el");
    s.clear = capability("clear");
    s.sgr0 = capability("sgr0");
    s.bold = capability("bold");
    s.blink = capability("blink");
    s.rev = capability("rev");
    s.smul = capability("smul");
    s.setaf = capability("setaf");
    s.setab = capability("setab");
    s.smacs = capability("smacs");
    s.rmacs = capability("rmacs");
    s.civis = capability("civis");
    s.cnorm = capability("cnorm");
    s.cursor_shape = capability("Ss");
    s.cursor_reset = capability("Se");
    s.enter = capability("smcup") + capability("enacs");
    s.leave = capability("rmcup");
    s.acsc = capability("acsc");
    if (s.smacs.empty() || s.rmacs.empty()) {
        s.acsc.clear();
    }
    s.bce = flag("bce");
    s.am = flag("am");
    s.xenl = flag("xenl");
    description.colours = s.setaf.empty() || s.setab.empty() ? 0 : tigetnum("colors");
    description.rows = tigetnum("lines");
    description.columns = tigetnum("cols");
    return TerminalFound::usable;
}

}  // namespace vpc
