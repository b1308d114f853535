// The tools' files: reading a whole input with the system's reason for a
// failure, and an output that appears only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tool_files {

// The largest input a tool reads: far more than any song module or song
// text, and little enough that naming an endless file (a device) fails
// instead of filling memory.
inline constexpr std::size_t MAX_INPUT_BYTES = 64u << 20;

// Reads the whole file at `path` into `bytes`. False with the reason in
// `reason` ("Is a directory", "No such file or directory", "larger than
// 64 MiB") when the file cannot be read to its end.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason);

// An output written in pieces. A file goes to a temporary file beside it
// (PATH.partial), which replaces PATH only when commit() succeeds; any
// failure, or an output dropped without commit(), removes the temporary
// file, so a failed run leaves no partial file and an earlier PATH as it was.
// The path "-" is standard output: written as it comes, nothing to remove;
// opening it turns off the signal a closed pipe sends, so that a reader that
// goes away fails the next write instead of ending the program.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file (nothing to do for standard output).
  bool open();
  // Appends bytes; false once anything has failed.
  bool write(const void* bytes, std::size_t count);
  // Flushes and closes, then renames the temporary file over the target.
  bool commit();
  // Closes and removes the temporary file. Safe to call again.
  void abandon();

  // "standard output" or the path, for messages.
  std::string name() const;
  // The system's reason for the first failure, e.g. "No space left on device".
  const std::string& reason() const { return reason_; }

 private:
  bool fail(int error);

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool to_stdout_;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace tool_files
