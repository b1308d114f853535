// The drum samples as the song compiler and the voices need them: an even
// number of bytes (the module counts samples in words), silence at both ends
// so a hit neither clicks in nor out, a loud peak without clipping, and the
// length the song's rhythm is written for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/drums/drum_synth.h"

namespace {

struct DrumCase {
  const char* name;
  std::vector<std::int8_t> (*make)();
  double min_seconds;
  double max_seconds;
};

const DrumCase DRUMS[] = {
    {"bass_drum", drums::bass_drum, 0.15, 0.3},
    {"snare", drums::snare, 0.1, 0.25},
    {"hi_hat", drums::hi_hat, 0.03, 0.08},
};

class DrumSample : public ::testing::TestWithParam<DrumCase> {};

TEST_P(DrumSample, IsAWholeNumberOfWordsFromSilenceToSilence) {
  const std::vector<std::int8_t> pcm = GetParam().make();
  ASSERT_FALSE(pcm.empty());
  EXPECT_EQ(pcm.size() % 2, 0u);
  EXPECT_EQ(pcm.front(), 0);
  EXPECT_EQ(pcm.back(), 0);
  const double seconds = static_cast<double>(pcm.size()) / drums::DRUM_RATE;
  EXPECT_GE(seconds, GetParam().min_seconds);
  EXPECT_LE(seconds, GetParam().max_seconds);
}

TEST_P(DrumSample, PeaksLoudWithoutClipping) {
  const std::vector<std::int8_t> pcm = GetParam().make();
  int peak = 0;
  for (std::int8_t value : pcm) peak = std::max(peak, std::abs(static_cast<int>(value)));
  EXPECT_GE(peak, 96);
  EXPECT_LE(peak, 127);
}

INSTANTIATE_TEST_SUITE_P(Drums, DrumSample, ::testing::ValuesIn(DRUMS),
                         [](const ::testing::TestParamInfo<DrumCase>& info) { return std::string(info.param.name); });

}  // namespace
