/*
 * Reads whole input files with a size cap, and writes outputs through OutputFile, which keeps a
 * temporary PATH.partial and renames it over PATH on commit. An OutputFile is used in the order
 * open, any number of writes, then commit; the destructor calls abandon, so dropping it
 * uncommitted removes the temporary file. file_, temporary_, failed_ and reason_ are shared by
 * every method: the first failure is recorded once and makes each later write or commit return
 * false.
 */
#include "tools/common/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/byte_streams.h"

namespace tool_files {

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  constexpr std::size_t CHUNK = 64 * 1024;
  bool ok = true;
  for (;;) {
    const std::size_t used = bytes.size();
    // Checked before each chunk, so only more than 64 MiB already read fails: a file of exactly 64
    // MiB reads one more, empty, chunk and succeeds.
    if (used > MAX_INPUT_BYTES) {
      reason = "larger than 64 MiB";
      ok = false;
      break;
    }
    // Grow by a chunk, read into it, then shrink to what was read; a short read means the end of
    // the file or an error.
    bytes.resize(used + CHUNK);
    // Cleared so that a stale errno is not taken as the reason for this read.
    errno = 0;
    const std::size_t got = std::fread(bytes.data() + used, 1, CHUNK, file);
    bytes.resize(used + got);
    if (got == CHUNK) continue;
    if (std::ferror(file)) {
      reason = errno != 0 ? std::strerror(errno) : "read error";
      ok = false;
    }
    break;
  }
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), to_stdout_(path_ == "-") {}

OutputFile::~OutputFile() { abandon(); }

std::string OutputFile::name() const { return to_stdout_ ? "standard output" : path_; }

// Keeps only the first reason, and returns false so that callers can write `return fail(errno)`.
bool OutputFile::fail(int error) {
  if (!failed_) reason_ = error != 0 ? std::strerror(error) : "write error";
  failed_ = true;
  return false;
}

bool OutputFile::open() {
  if (to_stdout_) {
    // A reader that goes away (a closed pipe) makes the next write fail, so
    // the tool says so, instead of ending the program silently by a signal.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The bytes as they are: no line-end translation on the way out.
    if (!platform::write_bytes_unchanged(stdout)) return fail(errno);
    file_ = stdout;
    return true;
  }
  const std::string temporary = path_ + ".partial";
  file_ = std::fopen(temporary.c_str(), "wb");
  if (file_ == nullptr) return fail(errno);
  temporary_ = temporary;  // ours to remove from now on
  return true;
}

bool OutputFile::write(const void* bytes, std::size_t count) {
  if (failed_ || file_ == nullptr) return false;
  errno = 0;
  if (std::fwrite(bytes, 1, count, file_) != count) return fail(errno);
  return true;
}

bool OutputFile::commit() {
  if (failed_ || file_ == nullptr) return false;
  errno = 0;
  if (to_stdout_) {
    if (std::fflush(file_) != 0 || std::ferror(file_)) return fail(errno);
    // Cleared so that a second commit returns false and abandon leaves standard output alone.
    file_ = nullptr;
    return true;
  }
  std::FILE* file = file_;
  // Cleared before closing so that the destructor's abandon does not close the same FILE again.
  file_ = nullptr;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  // Saved because fclose may change errno before the failure is reported.
  const int flush_error = errno;
  if (std::fclose(file) != 0 || !flushed) {
    fail(flushed ? errno : flush_error);
    std::remove(temporary_.c_str());
    return false;
  }
  // Replaces an existing PATH on every system (std::rename does not on
  // Windows).
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) {
    if (!failed_) reason_ = error.message();
    failed_ = true;
    std::remove(temporary_.c_str());
    return false;
  }
  // Cleared so that the destructor's abandon does not remove the file just renamed into place.
  temporary_.clear();
  return true;
}

// Standard output is never closed; only the pointer is dropped.
void OutputFile::abandon() {
  if (to_stdout_) {
    file_ = nullptr;
    return;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace tool_files
