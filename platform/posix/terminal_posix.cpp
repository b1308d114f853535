// platform/terminal.h on POSIX: termios for the key mode, poll for keys, and
// signal handlers that only write to a pipe (the one thing a handler may
// safely do besides restoring the terminal).
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace platform::terminal {
namespace {

// The terminal as enter_key_mode found it. Read by the crash handler, so it
// is set before the flag that says it is valid.
termios saved_mode{};
volatile std::sig_atomic_t mode_changed = 0;
volatile std::sig_atomic_t quit_flag = 0;
// Written by the quit handlers, read by read_key's poll.
int quit_pipe[2] = {-1, -1};
bool input_ended = false;

void restore_mode() {
  if (mode_changed != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    mode_changed = 0;
  }
}

void on_quit_signal(int) {
  const int saved_errno = errno;
  quit_flag = 1;
  if (quit_pipe[1] >= 0) {
    const char byte = 'q';
    [[maybe_unused]] const auto written = write(quit_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Installed with SA_RESETHAND: restores the terminal, then the signal's own
// action (a core dump, usually) takes over.
void on_crash_signal(int signal_number) {
  restore_mode();
  raise(signal_number);
}

bool install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return sigaction(signal_number, &action, nullptr) == 0;
}

void drain_quit_pipe() {
  char bytes[16];
  while (read(quit_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool catch_quit_signals() {
  if (quit_pipe[0] < 0) {
    if (pipe(quit_pipe) != 0) return false;
    for (int end : quit_pipe) {
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    std::atexit(restore_mode);
  }
  bool done = true;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) done = install(signal_number, on_quit_signal, SA_RESTART) && done;
  // A reader of the status lines that goes away must not end the program
  // with the terminal still in key mode: its writes fail instead.
  done = install(SIGPIPE, SIG_IGN, 0) && done;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    done = install(signal_number, on_crash_signal, SA_RESETHAND | SA_NODEFER) && done;
  return done;
}

bool quit_requested() { return quit_flag != 0; }

void enter_key_mode() {
  if (mode_changed != 0 || isatty(STDIN_FILENO) != 1) return;
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  saved_mode = mode;
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode_changed = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) mode_changed = 0;
}

void leave_key_mode() { restore_mode(); }

int read_key(unsigned milliseconds) {
  pollfd watched[2] = {{quit_pipe[0], POLLIN, 0}, {input_ended ? -1 : STDIN_FILENO, POLLIN, 0}};
  if (poll(watched, 2, static_cast<int>(milliseconds)) <= 0) return -1;
  if (watched[0].revents != 0) drain_quit_pipe();
  if (watched[1].revents == 0) return -1;
  unsigned char key = 0;
  const ssize_t got = read(STDIN_FILENO, &key, 1);
  if (got == 1) return key;
  if (got == 0 || (errno != EINTR && errno != EAGAIN)) input_ended = true;
  return -1;
}

}  // namespace platform::terminal
