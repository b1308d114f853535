#include "player/voice.h"

namespace {

constexpr std::int32_t ZERO_LEVEL = 128;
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

// Most of the replayer's time is spent here. The voice plays in runs: while
// its position stays, every frame carries the same value, so a run adds that
// value frame after frame and only counts the phase, until the phase reaches
// the step and the position moves on. The phase takes exactly the additions
// and subtractions of one frame at a time, so the sound does not depend on
// where a run starts or ends, and the checks a frame makes after its step
// (the loop's end, the sample's end) are made after each step.
void Voice::mix(std::int32_t* sums, int frames) {
  if (active == 0 || data == nullptr || frames <= 0) return;
  const bool looping = loop_length > SHORTEST_LOOP;
  const std::uint32_t loop_end = static_cast<std::uint32_t>(loop_start) + loop_length;
  // Positions overlay_start .. + overlay_length - 1 read the overlay: one
  // unsigned comparison, which also fails below the start.
  const std::uint8_t* const window = overlay_length != 0 ? overlay : nullptr;
  const std::uint32_t window_start = overlay_start;
  const std::uint32_t window_length = window != nullptr ? overlay_length : 0;
  const std::int32_t scale = volume;
  const double limit = step;
  double current = phase;
  std::uint32_t at = position;
  std::int32_t* out = sums;
  std::int32_t* const end = sums + frames;

  // The voice's byte is the low 8 bits of its scaled value + 128, whatever
  // the volume; the mix takes its distance from 128.
  const auto value_at = [&](std::uint32_t where) {
    const std::uint32_t in_window = where - window_start;
    const std::int32_t sample = in_window < window_length ? window[in_window] : data[where];
    const std::int32_t scaled = ((sample - ZERO_LEVEL) * scale) >> 6;
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(scaled + ZERO_LEVEL)) - ZERO_LEVEL;
  };
  // One run: frames of `value` until the phase reaches the step (true) or
  // the block ends (false).
  const auto run = [&](std::int32_t value) {
    for (;;) {
      *out++ += value;
      current += 1.0;
      if (current >= limit) {
        current -= limit;
        return true;
      }
      if (out == end) return false;
    }
  };

  if (looping) {
    // A position at or past the loop's end can only be set from outside: it
    // plays one frame there, then wraps.
    if (at >= loop_end) {
      *out++ += value_at(at);
      current += 1.0;
      if (current >= limit) {
        current -= limit;
        at = (at + 1) & 0xFFFF;
      }
      if (at >= loop_end) at = loop_start;
    }
    while (out != end) {
      if (!run(value_at(at))) break;
      at = (at + 1) & 0xFFFF;
      if (at >= loop_end) at = loop_start;
    }
  } else {
    // A voice without a loop that has nothing left to play (length 0, or a
    // position moved past its end) falls silent instead of reading past it.
    while (out != end) {
      if (at >= length) {
        active = 0;
        break;
      }
      if (!run(value_at(at))) break;
      at = (at + 1) & 0xFFFF;
      if (at >= length) {
        active = 0;
        break;
      }
    }
  }
  phase = current;
  position = static_cast<std::uint16_t>(at);
}
