// The terminal a command-line tool runs in, and the requests to quit that
// reach it from outside: what zorvanth-play asks of the system to read single
// keys, show a status line in place and end cleanly on Ctrl+C.
//
// Implementation: platform/posix/terminal_posix.cpp (termios, poll, signals).
#pragma once

namespace platform::terminal {

// Called once at start: whether standard output is a terminal, so that a
// status line may be redrawn in place with a carriage return.
bool output_is_terminal();

// Called once at start, before anything else here: SIGINT, SIGTERM and
// SIGHUP from now on only ask the program to quit (quit_requested), a closed
// pipe on standard output fails writes instead of ending the program, and a
// program that crashes still leaves the terminal as it found it. False when
// the handlers cannot be installed.
bool catch_quit_signals();

// Called by the tool's main loop: whether a quit signal has arrived.
bool quit_requested();

// Called once at start: when standard input is a terminal, keys arrive one
// at a time and are not echoed; Ctrl+C still interrupts, Ctrl+Z is off (a
// stopped player would hold the terminal in this mode). Does nothing when
// standard input is not a terminal. The mode is undone by leave_key_mode,
// and also at exit and on a crash, whichever comes first.
void enter_key_mode();

// Puts the terminal back as enter_key_mode found it. Safe to call again.
void leave_key_mode();

// Called by the main loop: waits at most `milliseconds` for a key on
// standard input (a terminal or a pipe) or for a quit signal. The key's
// byte, or -1 when none came. At the end of a piped input it goes on
// waiting for the signals alone.
int read_key(unsigned milliseconds);

}  // namespace platform::terminal
