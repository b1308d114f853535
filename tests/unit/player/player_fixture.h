// A MusicPlayer over a built module with its sound output open on the test
// backend's virtual-clock device, driven tick by tick on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "module_builder.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_sound.h"
#include "player/music_player.h"

class PlayerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    player.reset();
    song.reset();
    platform::test::reset_sound();
  }

  // Loads the module, opens the output in four stereo voices, pans as start does.
  void play(const ModuleBuilder& builder) {
    platform::test::reset();
    platform::test::reset_sound();
    song = std::make_unique<LoadedModule>(builder);
    ASSERT_EQ(song->loaded, 0);
    player = std::make_unique<MusicPlayer>(&song->module, nullptr, true);
    ASSERT_TRUE(player->output->open(4, true));
    player->output->set_pan(0, -10000);
    player->output->set_pan(1, 10000);
    player->output->set_pan(2, 10000);
    player->output->set_pan(3, -10000);
  }

  void ticks(int n) {
    for (int i = 0; i < n; ++i) player->tick();
  }

  // Ticks until the first row has been read (the 22nd tick at speed 6).
  void to_first_row() { ticks(22); }

  Channel& channel(int ch) { return player->channels[ch]; }
  Voice& voice(int v) { return player->output->voices[v]; }
  double step_of(int v) { return player->output->voices[v].step; }
  static double step_for_period(std::uint16_t period) {
    const std::int32_t rate = rate_for_period(period);
    return 44100.0 / (rate > 0 ? rate : 1);
  }

  std::unique_ptr<LoadedModule> song;
  std::unique_ptr<MusicPlayer> player;
};
