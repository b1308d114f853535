// Voice: stepping by rate, loops, overlays and the end of a sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/voice.h"

namespace {

// Renders n output samples; returns the left outputs.
std::vector<std::uint8_t> render(Voice& voice, int n) {
  std::vector<std::uint8_t> left(static_cast<std::size_t>(n));
  for (auto& out : left) {
    std::uint8_t right;
    voice.render(out, right);
  }
  return left;
}

Voice playing(const std::vector<std::uint8_t>& data, std::uint16_t loop_start, std::uint16_t loop_length,
              double step = 1.0) {
  Voice voice;
  voice.start(data.data(), static_cast<std::uint16_t>(data.size()), loop_start, loop_length);
  voice.volume = 64;
  voice.step = step;
  voice.active = 1;
  return voice;
}

}  // namespace

struct RateRow {
  double rate;
  int renders;
  std::uint16_t position;
};

TEST(Voice, AdvancesOneSourceSamplePerStepOfOutputSamples) {
  const std::vector<std::uint8_t> data(8192, 128);
  const RateRow rows[] = {
      {4096, 44100, 4096},    // note 1: about 10.77 output samples per source sample
      {4096, 11, 1},          // the first advance comes after 11 outputs
      {1, 44099, 0},          // rate 0 plays as 1: one source sample a second
      {1, 44100, 1},
      {61511, 1000, 1000},    // above the output rate: one per output sample
  };
  for (const RateRow& row : rows) {
    Voice voice = playing(data, 0, 8192, 44100.0 / row.rate);
    render(voice, row.renders);
    EXPECT_EQ(voice.position, row.position) << "rate " << row.rate << " after " << row.renders;
  }
}

TEST(Voice, LoopsOnlyWhenTheLoopIsLongerThanTwo) {
  const std::vector<std::uint8_t> data = {130, 131, 132, 133, 134, 135};
  Voice once = playing(data, 2, 2);
  EXPECT_EQ(render(once, 8), (std::vector<std::uint8_t>{130, 131, 132, 133, 134, 135, 128, 128}));
  EXPECT_EQ(once.active, 0);

  Voice looped = playing(data, 2, 3);
  EXPECT_EQ(render(looped, 9), (std::vector<std::uint8_t>{130, 131, 132, 133, 134, 132, 133, 134, 132}));
  EXPECT_EQ(looped.active, 1);
}

TEST(Voice, OverlayCoversItsPositionsOnly) {
  const std::vector<std::uint8_t> data(64, 200);
  const std::vector<std::uint8_t> overlay(32, 60);
  Voice voice = playing(data, 0, 64);
  voice.set_overlay(overlay.data(), 0, 32);
  const auto out = render(voice, 34);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(out[i], 60) << i;
  EXPECT_EQ(out[32], 200);
  EXPECT_EQ(out[33], 200);
}

TEST(Voice, ScalesByVolumeAndSoundsOnItsSide) {
  const std::vector<std::uint8_t> data = {228, 28, 255, 0};
  Voice voice = playing(data, 0, 4);
  voice.volume = 32;
  std::uint8_t left, right;
  voice.render(left, right);
  EXPECT_EQ(left, 128 + 50);
  EXPECT_EQ(right, 128);
  voice.left = 0;
  voice.render(left, right);
  EXPECT_EQ(left, 128);
  EXPECT_EQ(right, 128 - 50);
  voice.volume = 64;
  voice.render(left, right);
  EXPECT_EQ(right, 255);
  voice.render(left, right);
  EXPECT_EQ(right, 0);
}

TEST(Voice, EmptySampleFallsSilentWithoutReadingPastIt) {
  // The data pointer is the end of a block: a sample of length 0 at the end
  // of a module must not be read (ASan checks).
  const std::vector<std::uint8_t> block(4, 255);
  Voice voice;
  voice.start(block.data() + block.size(), 0, 0, 2);
  voice.volume = 64;
  voice.active = 1;
  EXPECT_EQ(render(voice, 3), (std::vector<std::uint8_t>{128, 128, 128}));
  EXPECT_EQ(voice.active, 0);
}

TEST(Voice, StartClearsOverlayAndPhaseButKeepsVolumeSideAndStep) {
  const std::vector<std::uint8_t> data(8, 128);
  Voice voice = playing(data, 0, 8, 3.5);
  voice.left = 0;
  voice.volume = 17;
  voice.set_overlay(data.data(), 0, 4);
  render(voice, 5);
  voice.start(data.data(), 8, 0, 8);
  EXPECT_EQ(voice.position, 0);
  EXPECT_EQ(voice.phase, 0.0);
  EXPECT_EQ(voice.overlay, nullptr);
  EXPECT_EQ(voice.overlay_length, 0);
  EXPECT_EQ(voice.volume, 17);
  EXPECT_EQ(voice.left, 0);
  EXPECT_EQ(voice.step, 3.5);
}
