// zorvanth-songc: compiles song text to a song module, or dumps a module as
// song text. Exit codes: 0 done, 1 bad input, 2 wrong usage.
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/file_io.h"
#include "tools/songc/song_text.h"
#include "version.h"

namespace {

const char USAGE[] =
    "Usage: zorvanth-songc SONG.txt -o SONG.kx\n"
    "  or:  zorvanth-songc --dump SONG.kx [-o SONG.txt]\n"
    "\n"
    "Compiles a song written as text into a song module, or prints a module as\n"
    "song text (which compiles back to the same bytes). The text format is\n"
    "described in docs/song-text-format.md. Mistakes are reported as\n"
    "FILE:LINE: reason, and then no output is written.\n"
    "\n"
    "  -o FILE   where to write the result (required when compiling;\n"
    "            the dump goes to standard output without it, or with -o -)\n"
    "  --dump    read a module and write song text\n"
    "  --help    this text\n"
    "  --version  the version\n";

// Prints the problem and then the full usage to the error stream; 2 is the wrong-usage exit code.
int usage_error(const std::string& message) {
  std::cerr << "zorvanth-songc: " << message << "\n" << USAGE;
  return 2;
}

// Writes the whole output through a temporary file beside the target that
// replaces it only when complete, or to standard output for "-": a failed
// run never leaves a half-written output. Says why on failure.
bool write_whole(const std::string& path, const char* bytes, std::size_t count, const char* what) {
  // Each step runs only if the one before it worked, and out.name() and out.reason() describe
  // whichever step failed.
  tool_files::OutputFile out(path);
  if (out.open() && out.write(bytes, count) && out.commit()) return true;
  std::cerr << "zorvanth-songc: cannot write the " << what << " to " << out.name() << ": " << out.reason() << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool dump = false;
  std::string input;
  std::string output;
  // --version and --help end the run where the loop meets them, so a bad argument placed before
  // them is reported instead.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") return print_version("zorvanth-songc");
    if (arg == "--help" || arg == "-h") {
      std::cout << USAGE;
      return 0;
    }
    if (arg == "--dump") {
      dump = true;
    } else if (arg == "-o") {
      if (i + 1 >= argc) return usage_error("-o needs a file name");
      output = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usage_error("unknown option " + arg);
    } else if (input.empty()) {
      input = arg;
    } else {
      return usage_error("more than one input file");
    }
  }
  if (input.empty()) return usage_error("no input file");

  // Compiling: the error already has the form FILE:LINE: reason, so it is printed as it is.
  if (!dump) {
    if (output.empty()) return usage_error("compiling needs -o SONG.kx");
    std::vector<std::uint8_t> module;
    SongTextError error;
    if (!compile_song_file(input, module, error)) {
      std::cerr << error.message() << "\n";
      return 1;
    }
    // Nothing is written unless the whole compile succeeded, so a bad song leaves any existing
    // module untouched.
    return write_whole(output, reinterpret_cast<const char*>(module.data()), module.size(), "module") ? 0 : 1;
  }

  // Dumping: the module is read whole, turned into text in memory, and only then written. Without
  // -o, the text goes to standard output.
  std::vector<std::uint8_t> module;
  std::string reason;
  if (!tool_files::read_whole_file(input, module, reason)) {
    std::cerr << input << ": cannot read the module: " << reason << "\n";
    return 1;
  }
  std::string text;
  if (!dump_song(module.data(), module.size(), text, reason)) {
    std::cerr << input << ": not a usable song module: " << reason << "\n";
    return 1;
  }
  return write_whole(output.empty() ? "-" : output, text.data(), text.size(), "song text") ? 0 : 1;
}
