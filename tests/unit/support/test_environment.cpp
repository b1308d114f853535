// Settings every unit-test program starts with, built into the program so
// that they hold however it is run (CTest, by hand, under a debugger).
#include <cstdlib>

// The software GL driver's own leaks, not the program's: LeakSanitizer
// reports only the rest.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\nleak:libLLVM\n"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace {

// The software GL driver draws on worker threads of its own unless told
// otherwise; they are not instrumented, so ThreadSanitizer would report
// their locking as races. Asked before any test makes a context, the driver
// draws on the calling thread.
[[maybe_unused]] const bool gl_driver_draws_on_the_calling_thread = setenv("LP_NUM_THREADS", "0", 0) == 0;

}  // namespace
