// Voice: stepping by rate, loops, overlays and the end of a sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/voice.h"

namespace {

// Mixes n output frames in one run; returns them as the bytes the voice
// sounds (its value + 128).
std::vector<std::uint8_t> render(Voice& voice, int n) {
  std::vector<std::int32_t> sums(static_cast<std::size_t>(n), 0);
  voice.mix(sums.data(), n);
  std::vector<std::uint8_t> bytes;
  for (std::int32_t v : sums) bytes.push_back(static_cast<std::uint8_t>(v + 128));
  return bytes;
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

TEST(Voice, ScalesByVolume) {
  const std::vector<std::uint8_t> data = {228, 28, 255, 0};
  Voice voice = playing(data, 0, 4);
  voice.volume = 32;
  EXPECT_EQ(render(voice, 2), (std::vector<std::uint8_t>{128 + 50, 128 - 50}));
  voice.volume = 64;
  EXPECT_EQ(render(voice, 2), (std::vector<std::uint8_t>{255, 0}));
}

// The frames of a block may be mixed in any split: the runs keep the phase's
// frame-by-frame arithmetic, so one call of n frames equals n calls of one.
TEST(Voice, SplittingTheFramesChangesNothing) {
  std::vector<std::uint8_t> data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37);
  for (double step : {44100.0 / 4096, 44100.0 / 8363, 0.37, 1.0, 3.0, 44100.0 / 3}) {
    Voice whole = playing(data, 100, 150, step);
    Voice framewise = whole;
    const auto expected = render(whole, 2000);
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 2000; ++i) got.push_back(render(framewise, 1)[0]);
    EXPECT_EQ(got, expected) << "step " << step;
    EXPECT_EQ(framewise.position, whole.position) << "step " << step;
    EXPECT_EQ(framewise.phase, whole.phase) << "step " << step;
  }
}

// A position at or past the loop end can only be set from outside; the voice
// plays that one frame and then wraps into its loop.
TEST(Voice, PositionPastTheLoopEndWrapsAfterOneFrame) {
  const std::vector<std::uint8_t> data = {130, 131, 132, 133, 134, 135, 136, 137};
  Voice voice = playing(data, 2, 3, 4.0);
  voice.position = 6;
  EXPECT_EQ(render(voice, 3), (std::vector<std::uint8_t>{136, 132, 132}));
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
