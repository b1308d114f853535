// platform/byte_streams.h on Windows: the stream's descriptor in binary mode.
#include <fcntl.h>
#include <io.h>

#include "platform/byte_streams.h"

namespace platform {

bool write_bytes_unchanged(std::FILE* stream) {
  std::fflush(stream);
  return _setmode(_fileno(stream), _O_BINARY) != -1;
}

}  // namespace platform
