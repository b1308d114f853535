// platform/byte_streams.h on POSIX systems: a stream is bytes already.
#include "platform/byte_streams.h"

namespace platform {

bool write_bytes_unchanged(std::FILE*) { return true; }

}  // namespace platform
