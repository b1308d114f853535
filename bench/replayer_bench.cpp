// Replayer benchmark: prints how fast the game's replayer renders a song on
// the virtual-clock device (as a multiple of real time, and in CPU
// instructions per second of audio where the system lets a process count
// them), and what one tick costs: the sequencer alone, and the sequencer
// with the 882-frame mix. Run by hand; the figures go into
// docs/benchmarks.md.
//
//   zorvanth-bench-replayer [SONG.kx] [SECONDS]
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/music_player.h"
#include "render_song.h"
#include "song/song_module.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts user-space instructions of this process and the threads it starts
// from now on; -1 when the system does not allow it.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.inherit = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ >= 0) {
      ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
      ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  long long read_count() const {
    if (fd_ < 0) return -1;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long value = 0;
    if (::read(fd_, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return -1;
    return value;
  }

 private:
  int fd_ = -1;
};

std::vector<std::uint8_t> read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : BENCH_SONG_MODULE;
  const double audio_seconds = argc > 2 ? std::atof(argv[2]) : 300.0;
  std::vector<std::uint8_t> block = read_file(path);
  SongModule module(block.data(), block.size());
  if (module.load() != 0) {
    std::fprintf(stderr, "No KX module\n");
    return 1;
  }

  // Whole render through the player thread and the virtual-clock device.
  const auto bytes = static_cast<std::size_t>(audio_seconds * 44100) * 2;
  const InstructionCounter counter;
  const Clock::time_point start = Clock::now();
  const std::vector<std::uint8_t> pcm = render::render_bytes(module, bytes);
  const double elapsed = seconds_since(start);
  const long long instructions = counter.read_count();
  std::printf("song: %s\n", path);
  std::printf("render: %.0f s of audio in %.3f s: %.0f x real time\n", audio_seconds, elapsed,
              audio_seconds / elapsed);
  if (instructions >= 0)
    std::printf("render: %.2f million instructions per second of audio\n", instructions / audio_seconds / 1e6);
  else
    std::printf("render: instruction count not available (perf events not permitted)\n");

  // One tick, on the test's own thread: the sequencer, then sequencer + mix.
  constexpr int TICKS = 50 * 600;
  {
    MusicPlayer player(&module, nullptr, true);
    player.output->open(4, true);
    Clock::time_point t = Clock::now();
    for (int i = 0; i < TICKS; ++i) player.tick();
    const double sequencer = seconds_since(t) / TICKS;
    player.output->write_offset = 0;
    t = Clock::now();
    for (int i = 0; i < TICKS; ++i) {
      player.tick();
      player.output->render_tick();
    }
    const double whole = seconds_since(t) / TICKS;
    std::printf("tick: sequencer and effects %.2f us, with the 882-frame mix %.2f us (%.3f%% of its 20 ms)\n",
                sequencer * 1e6, whole * 1e6, whole / 0.020 * 100);
  }
  return pcm.size() == bytes ? 0 : 1;
}
