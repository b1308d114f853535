// The synthesizer of synth instruments: the note start that arms the five
// modulators, and per tick the envelope, pitch modulation, inversion, morph
// and poke, which reshape the channel's private 32-byte copy of the
// waveform that its voice plays in place of the waveform's first 32 bytes.
#include <cstdint>

#include "player/music_player.h"
#include "song/song_module.h"

namespace {

constexpr std::uint32_t TABLE_BYTES = 64;
constexpr std::uint8_t ZERO_LEVEL = 128;
constexpr std::uint8_t ONE_SHOT = 1;

// One step of a modulator's table position: wraps at the table length, and a
// one-shot mode switches itself off there. A length of 0 never wraps.
void advance_position(std::uint16_t& pos, std::uint16_t length, std::uint8_t& control) {
  pos = static_cast<std::uint16_t>(pos + 1);
  if (pos == length) {
    pos = 0;
    if (control == ONE_SHOT) control = 0;
  }
}

// Counts a modulator's countdown down by one; true when its step is due.
bool count_down(std::uint8_t& count) { return --count == 0; }

}  // namespace

std::uint8_t MusicPlayer::table_byte(std::uint32_t table, std::uint32_t index) const {
  const std::uint64_t offset = static_cast<std::uint64_t>(table) * TABLE_BYTES + index;
  if (module->tables == nullptr || offset >= static_cast<std::uint64_t>(module->table_count) * TABLE_BYTES)
    return ZERO_LEVEL;
  return module->tables[offset];
}

bool MusicPlayer::table_exists(std::uint32_t table) const { return table < module->table_count; }

// Called by trigger_row before play_note when a synth note starts.
std::uint8_t MusicPlayer::start_synth(int ch) {
  Channel& c = channels[ch];
  const auto number = static_cast<std::int16_t>(c.instrument);
  std::uint8_t* waveform = nullptr;
  std::uint16_t wave_length = 0;
  std::uint8_t wave_table = 0, morph_speed = 0;
  module->get_waveform(number, waveform, wave_length);
  module->get_morph(number, wave_table, morph_speed);
  for (std::uint32_t i = 0; i < WAVE_BYTES; ++i) waves[ch][i] = table_byte(wave_table, i);
  output->set_overlay(static_cast<std::int16_t>(ch), waveform, 0, WAVE_BYTES);

  std::uint8_t inv_delay = 0, vib_delay = 0, morph_delay = 0, poke_delay = 0;
  module->get_delays(number, inv_delay, vib_delay, morph_delay, poke_delay);
  c.inv_count = static_cast<std::uint8_t>(inv_delay + 1);
  c.poke_count = static_cast<std::uint8_t>(poke_delay + 1);
  c.vib_count = static_cast<std::uint8_t>(vib_delay + 1);
  c.morph_count = static_cast<std::uint8_t>(morph_delay + 1);
  module->get_controls(number, c.env_control, c.vib_control, c.inv_control, c.morph_control, c.poke_control);

  std::uint8_t env_table = 0, env_speed = 0;
  std::uint16_t env_length = 0;
  module->get_envelope(number, env_table, env_length, env_speed);
  c.env_count = env_speed;
  if (c.env_control == 0) return c.volume;
  return static_cast<std::uint8_t>((table_byte(env_table, 0) * c.volume) >> 8);
}

// Called by tick_effects on every tick for a channel whose instrument is a
// synth instrument.
void MusicPlayer::modulate_synth(int ch) {
  Channel& c = channels[ch];
  const auto voice = static_cast<std::int16_t>(ch);
  const auto number = static_cast<std::int16_t>(c.instrument);
  bool wave_changed = false;

  if (c.env_control != 0 && count_down(c.env_count)) {
    std::uint8_t env_table = 0, env_speed = 0;
    std::uint16_t env_length = 0;
    module->get_envelope(number, env_table, env_length, env_speed);
    c.env_count = env_speed;
    output->set_volume(voice, static_cast<std::uint8_t>((table_byte(env_table, c.env_pos) * c.volume) >> 8));
    advance_position(c.env_pos, env_length, c.env_control);
  }

  if (c.vib_control != 0 && count_down(c.vib_count)) {
    std::uint8_t vib_table = 0, vib_speed = 0, vib_depth = 0;
    std::uint16_t vib_length = 0;
    module->get_vibrato(number, vib_table, vib_length, vib_speed, vib_depth);
    c.vib_count = vib_speed;
    const int depth = vib_depth != 0 ? vib_depth : 1;
    const int offset = (static_cast<int>(table_byte(vib_table, c.vib_pos)) - ZERO_LEVEL) / depth;
    output->set_rate(voice, rate_for_period(static_cast<std::uint16_t>(c.period + offset)));
    advance_position(c.vib_pos, vib_length, c.vib_control);
  }

  if (c.inv_control != 0 && count_down(c.inv_count)) {
    std::uint8_t inv_table = 0, inv_speed = 0, wave_table = 0, morph_speed = 0;
    std::uint16_t inv_length = 0;
    module->get_inversion(number, inv_table, inv_length, inv_speed);
    module->get_morph(number, wave_table, morph_speed);
    c.inv_count = inv_speed;
    const int inverted = table_byte(inv_table, c.inv_pos) >> 3;
    for (std::uint32_t i = 0; i < WAVE_BYTES; ++i) waves[ch][i] = table_byte(wave_table, i);
    for (int i = 0; i < inverted; ++i) waves[ch][i] = static_cast<std::uint8_t>(255 - waves[ch][i]);
    wave_changed = true;
    advance_position(c.inv_pos, inv_length, c.inv_control);
  }

  if (c.morph_control != 0 && count_down(c.morph_count)) {
    std::uint8_t wave_table = 0, morph_speed = 0;
    module->get_morph(number, wave_table, morph_speed);
    c.morph_count = 1;
    wave_changed = true;
    switch (c.morph_control) {
      case 1:  // smoothing every morph_speed ticks
        smooth_wave(ch);
        c.morph_count = morph_speed;
        break;
      case 2:  // towards the inverted waveform table
        morph_wave(ch, wave_table, morph_speed, true);
        break;
      case 3:  // towards the waveform table
      case 5:
        morph_wave(ch, wave_table, morph_speed, false);
        break;
      case 4:  // towards the table after the waveform table
        morph_wave(ch, static_cast<std::uint8_t>(wave_table + 1), morph_speed, false);
        break;
      default:  // kinds 6 and above do nothing
        break;
    }
  }

  bool poked = false;
  if (c.poke_control != 0 && count_down(c.poke_count)) {
    std::uint8_t poke_table = 0, poke_speed = 0;
    std::uint16_t poke_length = 0;
    module->get_poke(number, poke_table, poke_length, poke_speed);
    c.poke_count = poke_speed;
    waves[ch][WAVE_BYTES - 1] = table_byte(poke_table, c.poke_pos);
    advance_position(c.poke_pos, poke_length, c.poke_control);
    output->set_overlay(voice, waves[ch], 0, WAVE_BYTES);
    poked = true;
  }
  if (!poked && wave_changed) output->set_overlay(voice, waves[ch], 0, WAVE_BYTES);
}

// Each inner byte becomes the mean of its already smoothed left neighbour and
// its right neighbour; the two ends stay.
void MusicPlayer::smooth_wave(int ch) {
  std::uint8_t* w = waves[ch];
  for (int k = 1; k < WAVE_BYTES - 1; ++k) w[k] = static_cast<std::uint8_t>((w[k - 1] + w[k + 1]) / 2);
}

// Moves every byte `amount` towards table `table` (inverted when asked); a byte
// at its target moves down. A target table the module does not have leaves
// the buffer alone.
void MusicPlayer::morph_wave(int ch, std::uint8_t table, std::uint8_t amount, bool invert) {
  if (!table_exists(table)) return;
  std::uint8_t* w = waves[ch];
  for (std::uint32_t i = 0; i < WAVE_BYTES; ++i) {
    std::uint8_t target = table_byte(table, i);
    if (invert) target = static_cast<std::uint8_t>(255 - target);
    w[i] = w[i] < target ? static_cast<std::uint8_t>(w[i] + amount) : static_cast<std::uint8_t>(w[i] - amount);
  }
}
