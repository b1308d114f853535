// zorvanth-render SONG.kx -o OUT.wav [--seconds S | --loops N]
// Plays a song module offline through the game's replayer and writes what
// the player would stream, as an 8-bit unsigned stereo 44100 Hz WAV, block by
// block as it renders. OUT.wav appears only when the whole render is written;
// "-o -" writes to standard output.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_song.h"
#include "song/song_module.h"
#include "tools/common/file_io.h"
#include "version.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
constexpr double DEFAULT_SECONDS = 60.0;

const char USAGE[] =
    "Usage: zorvanth-render SONG.kx -o OUT.wav [--seconds S | --loops N]\n"
    "Plays a song module through the game's replayer, at full speed, and writes\n"
    "exactly the bytes the game streams (8-bit unsigned stereo, 44100 Hz, from the\n"
    "first tick on, silent blocks before the first row included) as a WAV file.\n"
    "  -o OUT.wav     the file to write; - writes to standard output\n"
    "  --seconds S    render S seconds (default 60, at most 3600)\n"
    "  --loops N      render until the song has looped N times\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Exit codes: 0 done, 1 bad input or a failed write, 2 wrong usage.\n";

int usage_error(const std::string& problem) {
  std::fprintf(stderr, "zorvanth-render: %s\n%s", problem.c_str(), USAGE);
  return EXIT_USAGE;
}

// Only the whole string counts. It must read as a finite number from 0 to MAX_TICKS / 50 seconds,
// which is the hour the renderer allows at 50 ticks a second. errno catches values too large for a
// double.
bool parse_seconds(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  seconds = std::strtod(text, &end);
  return errno == 0 && end != text && *end == '\0' && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= static_cast<double>(render::MAX_TICKS) / 50;
}

// Trailing characters, overflow reported through errno, and values outside 1 to 1000 all fail, and
// `loops` is then left unchanged.
bool parse_loops(const char* text, int& loops) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 1000) return false;
  loops = static_cast<int>(value);
  return true;
}

// Only the player's own failures get a message here. done and sink_refused give null, so main
// treats a refused write as a write error and uses the output file's reason.
const char* render_failure(render::RenderResult result) {
  switch (result) {
    case render::RenderResult::cannot_start:
      return "the player cannot start";
    case render::RenderResult::stopped_producing:
      return "the player stopped producing sound";
    default:
      return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  double seconds = DEFAULT_SECONDS;
  int loops = 0;
  bool seconds_given = false;
  // --version and --help act as soon as the loop reaches them, so a bad argument placed before
  // them is reported instead.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") return print_version("zorvanth-render");
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return EXIT_DONE;
    }
    // The value is the next argument whatever it looks like, so "-o -x" names a file called -x. A
    // repeated option keeps its last value.
    if (arg == "-o" || arg == "--seconds" || arg == "--loops") {
      if (i + 1 >= argc) return usage_error(arg + " needs a value");
      const char* value = argv[++i];
      if (arg == "-o") {
        output = value;
      } else if (arg == "--seconds") {
        if (!parse_seconds(value, seconds)) return usage_error("--seconds wants a number from 0 to 3600");
        seconds_given = true;
      } else if (!parse_loops(value, loops)) {
        return usage_error("--loops wants a whole number from 1 to 1000");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + arg);
    } else if (input.empty()) {
      input = arg;
    } else {
      return usage_error("more than one song given");
    }
  }
  if (input.empty()) return usage_error("no song given");
  if (output.empty()) return usage_error("no output file given (-o OUT.wav, or -o - for standard output)");
  // Giving both is refused even if --seconds is 0, because seconds_given records that it was
  // present.
  if (seconds_given && loops != 0) return usage_error("--seconds and --loops exclude each other");

  std::vector<std::uint8_t> block;
  std::string reason;
  if (!tool_files::read_whole_file(input, block, reason)) {
    std::fprintf(stderr, "zorvanth-render: cannot read %s: %s\n", input.c_str(), reason.c_str());
    return EXIT_BAD_INPUT;
  }
  SongModule module(block.data(), block.size());
  // A nonzero result from load() means the bytes are not a usable module.
  if (module.load() != 0) {
    std::fputs("No KX module\n", stderr);
    return EXIT_BAD_INPUT;
  }

  std::uint64_t bytes = 0;
  // With --loops, the length comes from a silent dry run counted in whole ticks of BLOCK_BYTES
  // each. A song that does not loop often enough gets MAX_TICKS, and the warning above reports
  // that.
  if (loops != 0) {
    const long ticks = render::ticks_for_loops(module, loops);
    if (ticks >= render::MAX_TICKS)
      std::fprintf(stderr, "zorvanth-render: the song does not loop %d times within an hour; rendering an hour\n",
                   loops);
    bytes = static_cast<std::uint64_t>(ticks) * render::BLOCK_BYTES;
  } else {
    // Frames are rounded to the nearest and then doubled for the two one-byte channels. For
    // example, 1.5 s gives 66150 frames and 132300 bytes; this need not fill whole blocks, and
    // render_stream cuts the last one.
    bytes = static_cast<std::uint64_t>(std::llround(seconds * render::RENDER_RATE)) * render::RENDER_CHANNELS;
  }

  tool_files::OutputFile out(output);
  // The header carries the data size before any sound is made, so the blocks can be streamed
  // straight out without going back to patch it, which standard output would not allow.
  const auto header = render::wav_header(static_cast<std::uint32_t>(bytes));
  if (!out.open() || !out.write(header.data(), header.size())) {
    std::fprintf(stderr, "zorvanth-render: cannot write %s: %s\n", out.name().c_str(), out.reason().c_str());
    return EXIT_BAD_INPUT;
  }
  // Each block goes straight to the output file. A false from write ends the render as
  // sink_refused.
  const render::RenderResult result =
      render::render_stream(module, bytes, [&out](const std::uint8_t* data, std::size_t count) {
        return out.write(data, count);
      });
  // For the player's failures, whatever was written is abandoned, so OUT.wav does not appear with
  // a cut-off sound.
  if (const char* failure = render_failure(result)) {
    out.abandon();
    std::fprintf(stderr, "zorvanth-render: %s; %s not written\n", failure, out.name().c_str());
    return EXIT_BAD_INPUT;
  }
  // commit is tried only after a complete render. A refused write and a failed commit both report
  // the output file's reason, and abandon drops the partial output.
  if (result != render::RenderResult::done || !out.commit()) {
    out.abandon();
    std::fprintf(stderr, "zorvanth-render: cannot write %s: %s; the render was cut short\n", out.name().c_str(),
                 out.reason().c_str());
    return EXIT_BAD_INPUT;
  }
  return EXIT_DONE;
}
