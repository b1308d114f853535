#include "player/voice.h"

namespace {

constexpr std::uint8_t ZERO_LEVEL = 128;
// A voice loops only when its loop is longer than this many samples.
constexpr std::uint16_t SHORTEST_LOOP = 2;

}  // namespace

void Voice::start(const std::uint8_t* new_data, std::uint16_t new_length, std::uint16_t new_loop_start,
                  std::uint16_t new_loop_length) {
  data = new_data;
  length = new_length;
  loop_start = new_loop_start;
  loop_length = new_loop_length;
  position = 0;
  phase = 0.0;
  overlay = nullptr;
  overlay_start = 0;
  overlay_length = 0;
}

void Voice::set_overlay(const std::uint8_t* new_overlay, std::uint16_t start, std::uint16_t count) {
  overlay = new_overlay;
  overlay_start = start;
  overlay_length = count;
}

// Most of the replayer's time is spent here: 882 frames x 4 voices per tick.
void Voice::render(std::uint8_t& left_out, std::uint8_t& right_out) {
  left_out = ZERO_LEVEL;
  right_out = ZERO_LEVEL;
  if (active == 0 || data == nullptr) return;
  const bool looping = loop_length > SHORTEST_LOOP;
  // A voice without a loop that has nothing to play (length 0) falls silent
  // instead of reading the byte past its sample.
  if (!looping && position >= length) {
    active = 0;
    return;
  }

  const std::uint32_t pos = position;
  const bool in_overlay = overlay_length != 0 && overlay != nullptr && overlay_start <= pos &&
                          pos < static_cast<std::uint32_t>(overlay_start) + overlay_length;
  const std::uint8_t sample = in_overlay ? overlay[pos - overlay_start] : data[pos];
  const std::int32_t value = ((static_cast<std::int32_t>(sample) - ZERO_LEVEL) * volume) >> 6;
  const auto out = static_cast<std::uint8_t>(value + ZERO_LEVEL);
  if (left != 0)
    left_out = out;
  else
    right_out = out;

  phase += 1.0;
  if (phase >= step) {
    phase -= step;
    position = static_cast<std::uint16_t>(position + 1);
  }
  if (looping) {
    if (position >= static_cast<std::uint32_t>(loop_start) + loop_length) position = loop_start;
  } else if (position >= length) {
    active = 0;
  }
}
