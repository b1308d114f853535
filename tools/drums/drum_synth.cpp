#include "tools/drums/drum_synth.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace drums {
namespace {

// A fixed-seed linear congruential generator: the same noise on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  // A value in -1 .. 1.
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

double seconds(std::size_t i) { return static_cast<double>(i) / DRUM_RATE; }

// Scales the sound so that its loudest sample reaches `peak` (of 127), rounds
// it to 8 bits, pads it to an even length and lets the last few samples fade
// to zero, so the voice stops without a click.
std::vector<std::int8_t> to_pcm(std::vector<double> sound, double peak) {
  if (sound.size() % 2 != 0) sound.push_back(0.0);
  const std::size_t fade = sound.size() < 64 ? sound.size() : 64;
  for (std::size_t i = 0; i < fade; ++i) sound[sound.size() - 1 - i] *= static_cast<double>(i) / fade;
  double loudest = 0.0;
  for (double v : sound) loudest = std::fmax(loudest, std::fabs(v));
  const double gain = loudest > 0.0 ? peak / loudest : 0.0;
  std::vector<std::int8_t> pcm;
  pcm.reserve(sound.size());
  for (double v : sound) {
    const long value = std::lround(v * gain);
    pcm.push_back(static_cast<std::int8_t>(value > 127 ? 127 : value < -127 ? -127 : value));
  }
  return pcm;
}

}  // namespace

std::vector<std::int8_t> bass_drum() {
  const std::size_t count = DRUM_RATE * 26 / 100;  // 0.26 s
  std::vector<double> sound(count);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = seconds(i);
    // The pitch falls quickly from 160 Hz towards 45 Hz: the thump.
    const double frequency = 45.0 + 115.0 * std::exp(-t / 0.035);
    phase += 2.0 * std::numbers::pi * frequency / DRUM_RATE;
    // A 2 ms attack keeps the first sample at zero; then an exponential decay.
    const double attack = t < 0.002 ? t / 0.002 : 1.0;
    sound[i] = std::sin(phase) * attack * std::exp(-t / 0.09);
  }
  return to_pcm(std::move(sound), 124.0);
}

std::vector<std::int8_t> snare() {
  const std::size_t count = DRUM_RATE * 20 / 100;  // 0.2 s
  std::vector<double> sound(count);
  Noise noise(0x5EED0002u);
  double low = 0.0;       // one-pole low-pass state
  double previous = 0.0;  // for the high-pass difference
  for (std::size_t i = 0; i < count; ++i) {
    const double t = seconds(i);
    // Noise limited to roughly 700 Hz .. 5 kHz: a low-pass, then the
    // difference of successive values takes the low end away.
    low += 0.75 * (noise.next() - low);
    const double band = low - previous;
    previous = low;
    const double rattle = band * std::exp(-t / 0.07);
    const double tone = std::sin(2.0 * std::numbers::pi * 185.0 * t) * std::exp(-t / 0.03);
    const double attack = t < 0.001 ? t / 0.001 : 1.0;
    sound[i] = attack * (1.1 * rattle + 0.55 * tone);
  }
  return to_pcm(std::move(sound), 120.0);
}

std::vector<std::int8_t> hi_hat() {
  const std::size_t count = DRUM_RATE * 6 / 100;  // 0.06 s
  std::vector<double> sound(count);
  Noise noise(0x5EED0003u);
  double previous = 0.0;
  double high = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = seconds(i);
    // A one-pole high-pass leaves the hiss above about 5 kHz.
    const double input = noise.next();
    high = 0.35 * (high + input - previous);
    previous = input;
    sound[i] = high * std::exp(-t / 0.013);
  }
  sound[0] = 0.0;
  return to_pcm(std::move(sound), 100.0);
}

}  // namespace drums
