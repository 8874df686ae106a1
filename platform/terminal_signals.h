// The signals the terminal backend answers, and how it gives the terminal back when the program
// ends abnormally (an uncaught exception, abort, a fatal signal, an exit from elsewhere).
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace vpc::terminal_signals {

// Set by the handlers, taken by the backend between waits; each handler also wakes the wait.
extern volatile sig_atomic_t resize_requested;
extern volatile sig_atomic_t hangup_requested;
extern volatile sig_atomic_t stop_requested;
extern volatile sig_atomic_t continued;

// The descriptor a key wait also watches, so that a signal ends the wait at once.
int wake_descriptor();
void drain_wake();

// Resizes, hang-ups, terminate and interrupt requests, Ctrl-Z from outside, continue.
void install();
// While a child program has the terminal, a stop request stops this program as it stops any
// (the child, which asks for it, gives the terminal back itself) and a continue does nothing.
void stop_by_default(bool by_default);

// What gives the terminal back: bytes to send and the modes it had. Armed while the backend has
// the terminal in its own modes; an abnormal end sends them once and says why it ended.
void arm_rescue(const std::string& bytes, const termios& modes);
void disarm_rescue();
void install_rescue();

}  // namespace vpc::terminal_signals
