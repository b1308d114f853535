// Replayer benchmark: plays a song with the fast mixer (SoundOutput's
// mix_block) and with the plain per-frame reference mixer, one after the
// other in the same run, and prints how fast each renders (as a multiple of
// real time and per tick), what the whole offline renderer costs, what the
// sequencer alone costs, and whether all three made the same bytes. Run by
// hand; bench/replayer_figures.sh adds the instruction counts (Callgrind)
// and the renderer's peak memory, and the figures go into
// docs/benchmarks.md.
//
//   zorvanth-bench-replayer [SONG.kx] [SECONDS]
//   zorvanth-bench-replayer --only fast|reference|render SONG.kx SECONDS
//
// --only runs one of the three without hashing its bytes and prints nothing
// else, for Callgrind.
// Everything runs on this thread: the player is driven step by step, so a
// player that cannot start or stops producing ends the run with an error,
// never a wait.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/music_player.h"
#include "reference_mixer.h"
#include "render_song.h"
#include "song/song_module.h"
#include "tools/common/file_io.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TICKS_PER_SECOND = 50;
constexpr double DEFAULT_SECONDS = 300.0;

// 64-bit FNV-1a over everything added.
struct Hash {
  void add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * 0x100000001b3ull;
  }
  std::uint64_t value = 0xcbf29ce484222325ull;
};

struct Run {
  double seconds = 0;  // wall time
  std::uint64_t hash = 0;
  bool ok = false;
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The player's ticks and one of the two mixers, on this thread, without the
// sound device: what a step of the player thread computes. The hash of the
// bytes is left out when only the work is measured.
Run run_mixer(SongModule& module, long ticks, bool fast, bool hashed) {
  Run run;
  MusicPlayer player(&module, nullptr, true);
  const int code = player.open_output();
  if (code != 0) {
    std::fprintf(stderr, "zorvanth-bench-replayer: the player cannot start (code %d)\n", code);
    return run;
  }
  SoundOutput& output = *player.output;
  Hash hash;
  const Clock::time_point start = Clock::now();
  for (long tick = 0; tick < ticks; ++tick) {
    player.tick();
    const std::uint32_t bytes = fast ? output.mix_block() : reference::mix_block(output);
    if (bytes != MIX_BUFFER_BYTES) {
      std::fprintf(stderr, "zorvanth-bench-replayer: the player stopped producing sound at tick %ld\n", tick);
      return run;
    }
    if (hashed) hash.add(output.mix_buffer, bytes);
  }
  run.seconds = seconds_since(start);
  run.hash = hash.value;
  run.ok = true;
  return run;
}

// The whole offline renderer, as zorvanth-render runs it, into a hash (or
// nowhere).
Run run_renderer(SongModule& module, long ticks, bool hashed) {
  Run run;
  Hash hash;
  const Clock::time_point start = Clock::now();
  const render::RenderResult result =
      render::render_stream(module, static_cast<std::uint64_t>(ticks) * render::BLOCK_BYTES,
                            [&hash, hashed](const std::uint8_t* bytes, std::size_t count) {
                              if (hashed) hash.add(bytes, count);
                              return true;
                            });
  run.seconds = seconds_since(start);
  run.hash = hash.value;
  run.ok = result == render::RenderResult::done;
  if (!run.ok) std::fprintf(stderr, "zorvanth-bench-replayer: the renderer did not finish\n");
  return run;
}

// The sequencer and effects alone, per tick.
double sequencer_seconds_per_tick(SongModule& module, long ticks) {
  MusicPlayer player(&module, nullptr, true);
  const Clock::time_point start = Clock::now();
  for (long tick = 0; tick < ticks; ++tick) player.tick();
  return seconds_since(start) / static_cast<double>(ticks);
}

void print_run(const char* name, const Run& run, double audio_seconds, long ticks) {
  std::printf("%-28s %8.3f s  %7.0f x real time  %6.2f us per tick\n", name, run.seconds,
              audio_seconds / run.seconds, run.seconds / static_cast<double>(ticks) * 1e6);
}

int usage() {
  std::fputs(
      "usage: zorvanth-bench-replayer [SONG.kx] [SECONDS]\n"
      "       zorvanth-bench-replayer --only fast|reference|render SONG.kx SECONDS\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--only") == 0) {
    if (argc != 5) return usage();
    only = argv[2];
    if (only != "fast" && only != "reference" && only != "render") return usage();
    first = 3;
  }
  if (argc - first > 2) return usage();
  const char* path = argc > first ? argv[first] : BENCH_SONG_MODULE;
  const double audio_seconds = argc > first + 1 ? std::atof(argv[first + 1]) : DEFAULT_SECONDS;
  const long ticks = static_cast<long>(audio_seconds * TICKS_PER_SECOND);
  if (ticks < 1) return usage();

  std::vector<std::uint8_t> block;
  std::string reason;
  if (!tool_files::read_whole_file(path, block, reason)) {
    std::fprintf(stderr, "zorvanth-bench-replayer: cannot read %s: %s\n", path, reason.c_str());
    return 1;
  }
  SongModule module(block.data(), block.size());
  if (module.load() != 0) {
    std::fputs("No KX module\n", stderr);
    return 1;
  }

  if (!only.empty()) {
    const Run run =
        only == "render" ? run_renderer(module, ticks, false) : run_mixer(module, ticks, only == "fast", false);
    return run.ok ? 0 : 1;
  }

  std::printf("song: %s\naudio: %.0f s (%ld ticks)\n", path, audio_seconds, ticks);
  const Run fast = run_mixer(module, ticks, true, true);
  if (!fast.ok) return 1;
  const Run plain = run_mixer(module, ticks, false, true);
  if (!plain.ok) return 1;
  const Run whole = run_renderer(module, ticks, true);
  if (!whole.ok) return 1;
  print_run("ticks + fast mixer", fast, audio_seconds, ticks);
  print_run("ticks + reference mixer", plain, audio_seconds, ticks);
  print_run("whole renderer (fast mixer)", whole, audio_seconds, ticks);
  std::printf("fast mixer speed-up over the reference: %.1f x\n", plain.seconds / fast.seconds);
  std::printf("sequencer and effects alone: %.2f us per tick\n", sequencer_seconds_per_tick(module, ticks) * 1e6);
  const bool same = fast.hash == plain.hash && fast.hash == whole.hash;
  std::printf("same bytes from all three: %s (0x%016llx)\n", same ? "yes" : "NO",
              static_cast<unsigned long long>(fast.hash));
  return same ? 0 : 1;
}
