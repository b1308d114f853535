// zorvanth-drums: writes the song's three drum samples as raw 8-bit signed
// files into a folder. The build runs it before compiling the song.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/drums/drum_synth.h"
#include "version.h"

namespace {

// The exit codes listed here are the ones main returns.
constexpr const char* USAGE =
    "usage: zorvanth-drums OUTDIR\n"
    "\n"
    "Writes the song's drum samples into the folder OUTDIR (which must exist),\n"
    "as raw 8-bit signed PCM drawn at 16384 samples per second, the rate at\n"
    "which the replayer plays note C-5:\n"
    "  bass_drum.raw   a sine falling from 160 Hz to 45 Hz with a fast decay\n"
    "  snare.raw       band-limited noise over a short 185 Hz tone\n"
    "  hi_hat.raw      high-passed noise with a very fast decay\n"
    "The same bytes on every run. Exit codes: 0 done, 1 a file could not be\n"
    "written, 2 wrong usage.\n";

// Writes all the bytes to `path` and checks both the write and the close; only a failed fopen
// prints the system's reason from errno.
bool write_raw(const std::string& path, const std::vector<std::int8_t>& pcm) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "zorvanth-drums: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(pcm.data(), 1, pcm.size(), file) == pcm.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "zorvanth-drums: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version count only as the sole argument.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return print_version("zorvanth-drums");
  // Any other number of arguments, or a first argument starting with '-', prints the usage to
  // standard error and exits with 2.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(USAGE, stderr);
    return 2;
  }
  const std::string folder = argv[1];
  // The && chain stops at the first file that fails, so later sounds are neither drawn nor
  // written, while earlier files stay on disk.
  const bool ok = write_raw(folder + "/bass_drum.raw", drums::bass_drum()) &&
                  write_raw(folder + "/snare.raw", drums::snare()) &&
                  write_raw(folder + "/hi_hat.raw", drums::hi_hat());
  return ok ? 0 : 1;
}
