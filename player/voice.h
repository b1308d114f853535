// One software voice of the sound output: plays an 8-bit waveform or sample
// (unsigned, 128 = silence) at its own rate and volume on the left or the
// right. SoundOutput owns the voices and sets their fields; the sequencer and
// the synthesis drive them through it.
#pragma once

#include <cstdint>

struct Voice {
  // Called by SoundOutput::play_note: the voice plays `data` from position 0
  // and loops from loop_start when loop_length is above 2, else stops at
  // `length`. Clears the overlay; leaves volume, side, active and step.
  void start(const std::uint8_t* data, std::uint16_t length, std::uint16_t loop_start, std::uint16_t loop_length);

  // Called by SoundOutput::set_overlay: positions start .. start + length - 1
  // are read from `overlay` instead of `data` (length 0: no overlay).
  void set_overlay(const std::uint8_t* overlay, std::uint16_t start, std::uint16_t length);

  // Called by SoundOutput::render_tick for each voice once per block, with
  // the sums of the voice's side: adds the voice's next `frames` output
  // values to sums[0 .. frames - 1], each the sample's distance from 128
  // scaled by the volume ((sample - 128) x volume >> 6), and 0 while it is
  // silent. Per output frame the voice advances at most one source sample:
  // `phase` grows by 1.0, and when it reaches `step` it drops by `step` and
  // `position` moves on, wrapping into the loop or ending the voice.
  void mix(std::int32_t* sums, int frames);

  const std::uint8_t* data = nullptr;
  const std::uint8_t* overlay = nullptr;
  std::uint16_t overlay_start = 0;
  std::uint16_t overlay_length = 0;
  std::uint16_t length = 0;
  std::uint16_t loop_start = 0;
  std::uint16_t loop_length = 0;
  std::int32_t volume = 0;
  std::uint8_t left = 1;
  std::uint16_t position = 0;
  std::uint8_t active = 0;
  double phase = 0.0;
  double step = 1.0;
};
