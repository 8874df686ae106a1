// What the terminal backend's files share: the signal flags and the terminfo helpers.
#pragma once

#include <signal.h>

#include <string>

namespace vpc::terminal_parts {

// Set by the signal handlers, read by the backend between waits.
extern volatile sig_atomic_t resize_requested;
extern volatile sig_atomic_t hangup_requested;

// Catches resizes, hang-ups and terminate requests; each also wakes the input wait.
void install_signals();

// The curses colour pair of a PC colour pair; where only eight colours exist the bright
// foregrounds share the pair of their dark colour and are drawn bold.
short pair_for(bool sixteen, int foreground, int background);

// A terminfo string, or null where the terminal lacks it or it asks for padding, which the
// backend's own writes do not send.
const char* capability(const char* name);

// A parameterised terminfo string filled in; empty when there is none.
std::string filled(const char* text, int first);
std::string filled(const char* text, int first, int second);

}  // namespace vpc::terminal_parts
