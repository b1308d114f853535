// The software GL driver draws on worker threads of its own, whose locking
// the thread sanitizer cannot see (the driver is not instrumented), so long
// scenarios produced reports from inside the driver. Asking it to draw on
// the calling thread keeps the sanitizer's reports to the program's code.
// Runs during static initialisation, before any test makes a context.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool driver_draws_on_the_calling_thread = setenv("LP_NUM_THREADS", "0", 0) == 0;

}  // namespace
