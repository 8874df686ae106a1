// A wait of a given time that blocks even while keys are waiting in the buffer. wait_key_for
// returns at once when a key is already there, so a timed pause over typed-ahead keys needs this.
#pragma once

// Blocks for at most timeout_ms or until more input arrives; keys typed meanwhile join the key
// buffer, none is taken. A hang-up ends the program as the key waits do.
void menu_wait_milliseconds(int timeout_ms);
