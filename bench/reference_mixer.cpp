/*
 * Mixes one sample at a time. render_voice yields one byte per voice and advances it, and
 * mix_block combines the voices frame by frame into the output's buffer. render_blocks ticks a
 * player and mixes after each tick, collecting the stream in memory.
 */
#include "reference_mixer.h"

#include "player/music_player.h"
#include "player/sound_output.h"
#include "player/voice.h"

namespace reference {

void render_voice(Voice& voice, std::uint8_t& left_out, std::uint8_t& right_out) {
  left_out = 128;
  right_out = 128;
  // Inactive voices and voices without data give 128, the centre, on both sides.
  if (voice.active == 0 || voice.data == nullptr) return;
  // A loop length of 2 or less counts as no loop, so the voice ends at its length.
  const bool looping = voice.loop_length > 2;
  if (!looping && voice.position >= voice.length) {
    voice.active = 0;
    return;
  }
  const std::uint32_t pos = voice.position;
  // Positions from overlay_start up to overlay_start + overlay_length - 1 read from overlay,
  // indexed relative to its start.
  const bool in_overlay = voice.overlay_length != 0 && voice.overlay != nullptr && voice.overlay_start <= pos &&
                          pos < static_cast<std::uint32_t>(voice.overlay_start) + voice.overlay_length;
  const std::uint8_t sample = in_overlay ? voice.overlay[pos - voice.overlay_start] : voice.data[pos];
  // A volume of 64 is full scale: sample 192 at volume 32 gives (64 * 32) >> 6 = 32, written as
  // 160.
  const std::int32_t value = ((static_cast<std::int32_t>(sample) - 128) * voice.volume) >> 6;
  const auto out = static_cast<std::uint8_t>(value + 128);
  if (voice.left != 0)
    left_out = out;
  else
    right_out = out;

  // phase counts output frames; the position moves one source sample each time it reaches step, so
  // a step of 2.0 plays each sample for two frames.
  voice.phase += 1.0;
  if (voice.phase >= voice.step) {
    voice.phase -= voice.step;
    voice.position = static_cast<std::uint16_t>(voice.position + 1);
  }
  if (looping) {
    if (voice.position >= static_cast<std::uint32_t>(voice.loop_start) + voice.loop_length)
      voice.position = voice.loop_start;
  } else if (voice.position >= voice.length) {
    voice.active = 0;
  }
}

std::uint32_t mix_block(SoundOutput& output) {
  if (output.voices == nullptr || output.mix_buffer == nullptr) return 0;
  // a and b carry over between frames: each frame adds the voices' offsets to the previous value,
  // then divides by the voice count. Two voices at +40 from silence give (0 + 80) / 2 = 40; a
  // silent next frame gives 40 / 2 = 20.
  std::int32_t a = 0, b = 0;
  std::uint8_t* out = output.mix_buffer;
  for (int frame = 0; frame < BLOCK_FRAMES; ++frame) {
    for (std::int16_t v = 0; v < output.voice_count; ++v) {
      std::uint8_t left_out, right_out;
      render_voice(output.voices[v], left_out, right_out);
      a += left_out - 128;
      b += right_out - 128;
    }
    a /= output.voice_count;
    b /= output.voice_count;
    *out++ = static_cast<std::uint8_t>(a + 128);
    if (output.stereo != 0) *out++ = static_cast<std::uint8_t>(b + 128);
  }
  // Mono writes one byte per frame, so its block is BLOCK_FRAMES bytes.
  return output.stereo != 0 ? MIX_BUFFER_BYTES : BLOCK_FRAMES;
}

std::vector<std::uint8_t> render_blocks(SongModule& module, long ticks) {
  std::vector<std::uint8_t> stream;
  MusicPlayer player(&module, nullptr, true);
  if (player.open_output() != 0) return stream;
  stream.reserve(static_cast<std::size_t>(ticks) * MIX_BUFFER_BYTES);
  for (long tick = 0; tick < ticks; ++tick) {
    // Each tick advances the sequencer before exactly one block is mixed and appended.
    player.tick();
    const std::uint32_t bytes = mix_block(*player.output);
    stream.insert(stream.end(), player.output->mix_buffer, player.output->mix_buffer + bytes);
  }
  return stream;
}

}  // namespace reference
