// The plain per-frame mixer, kept as the reference for the fast one
// (SoundOutput::mix_block): every output frame renders each voice once and
// runs the one-pole mix, the rules written out as directly as they read.
// The byte-identity tests compare the two mixers over whole songs, and the
// replayer benchmark times both in one run.
#pragma once

#include <cstdint>
#include <vector>

class SoundOutput;
struct Voice;

namespace reference {

// One output frame of a voice: its byte (128 while silent) on its side, 128
// on the other; then the voice advances at most one source sample.
void render_voice(Voice& voice, std::uint8_t& left_out, std::uint8_t& right_out);

// Mixes the next block of the open output's voices into its mix_buffer,
// frame by frame, advancing the voices as SoundOutput::mix_block does.
// Returns the block's size in bytes; 0 when the output is not open.
std::uint32_t mix_block(SoundOutput& output);

}  // namespace reference

class SongModule;

namespace reference {

// The first `ticks` blocks of the loaded module's stream, made by the
// player's own ticks with the reference mixer in place of the output's:
// on this thread, in memory. Empty when the player's output cannot open.
std::vector<std::uint8_t> render_blocks(SongModule& module, long ticks);

}  // namespace reference
