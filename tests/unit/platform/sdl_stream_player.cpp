// Plays through the real SDL sound backend for sdl_sound_test.cpp, which
// runs this program with SDL's disk audio driver and compares the file the
// driver writes with what was meant to be played. Prints what the device
// played ("ring N silence M"); exits 1 with a reason on stderr when
// anything fails or the device stops playing.
//
//   sdl_stream_player play MODULE BYTES
//     the module through the game's MusicPlayer (its thread, its timer, its
//     SoundOutput on the SDL device) until the device has played BYTES
//     bytes of the ring
//   sdl_stream_player dry MODULE
//     50 blocks written by hand: 40, then, once the device has played them
//     all and gone on in silence, 10 more
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sound_sdl.h"
#include "player/music_player.h"
#include "song/song_module.h"

namespace {

// However slow the machine, the device plays long before this.
constexpr auto PATIENCE = std::chrono::minutes(5);
constexpr int DRY_FIRST_BLOCKS = 40;
constexpr int DRY_LATER_BLOCKS = 10;

int fail(const std::string& reason) {
  std::fprintf(stderr, "sdl_stream_player: %s\n", reason.c_str());
  return 1;
}

bool wait_for(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Stops the device, so that its figures stay put, and prints them.
void report(platform::SoundBuffer stream) {
  platform::sound_stop(stream);
  const platform::sdl_sound::PlayedBytes played = platform::sdl_sound::played_bytes(stream);
  std::printf("ring %llu silence %llu\n", static_cast<unsigned long long>(played.from_ring),
              static_cast<unsigned long long>(played.silence));
}

int play(SongModule& module, unsigned long long bytes) {
  MusicPlayer player(&module, nullptr, true);
  const int started = player.start();
  if (started != 0) return fail("MusicPlayer::start returned " + std::to_string(started));
  platform::SoundBuffer stream = player.output->stream;
  if (!wait_for([&] { return platform::sdl_sound::played_bytes(stream).from_ring >= bytes; }))
    return fail("the device stopped playing");
  report(stream);
  player.stop();
  return 0;
}

// Block n of the dry run: bytes that are never silence (128), numbered on
// through the whole run so that a byte played twice or skipped shows.
void fill_block(std::vector<std::uint8_t>& block, int n) {
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(1 + (n * block.size() + i) % 127);
}

int dry(SongModule& module) {
  SoundOutput output(nullptr, &module);
  if (!output.open(4, true)) return fail("SoundOutput::open failed");
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES);
  auto played = [&] { return platform::sdl_sound::played_bytes(output.stream); };
  for (int n = 0; n < DRY_FIRST_BLOCKS; ++n) {
    fill_block(block, n);
    output.write_block(block.data(), MIX_BUFFER_BYTES);
  }
  if (!wait_for([&] { return played().from_ring == DRY_FIRST_BLOCKS * MIX_BUFFER_BYTES; }))
    return fail("the first blocks were not played");
  const std::uint64_t silence = played().silence;
  if (!wait_for([&] { return played().silence > silence; })) return fail("the dry ring played no silence");
  for (int n = DRY_FIRST_BLOCKS; n < DRY_FIRST_BLOCKS + DRY_LATER_BLOCKS; ++n) {
    fill_block(block, n);
    output.write_block(block.data(), MIX_BUFFER_BYTES);
  }
  if (!wait_for([&] { return played().from_ring == (DRY_FIRST_BLOCKS + DRY_LATER_BLOCKS) * MIX_BUFFER_BYTES; }))
    return fail("the later blocks were not played");
  report(output.stream);
  output.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "play" && argc == 4) || (mode == "dry" && argc == 3)))
    return fail("usage: sdl_stream_player play MODULE BYTES | dry MODULE");
  std::ifstream file(argv[2], std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SongModule module(bytes.data(), bytes.size());
  if (module.load() != 0) return fail(std::string("not a module: ") + argv[2]);
  return mode == "play" ? play(module, std::strtoull(argv[3], nullptr, 10)) : dry(module);
}
