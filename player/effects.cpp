// The channel effects: the row-time action of each of the sixteen effect
// commands, and the per-tick pitch work (arpeggio, slide, vibrato) with the
// synthesizer, run first in every tick.
#include <cstdint>

#include "player/music_player.h"
#include "song/song_module.h"

namespace {

constexpr std::int16_t VIBRATO_TABLE[8] = {0, 64, 128, 64, 0, -64, -128, -64};

}  // namespace

// Called by read_row as its last step for each channel, after the note.
void MusicPlayer::row_effect(int ch) {
  Channel& c = channels[ch];
  const auto voice = static_cast<std::int16_t>(ch);
  const std::uint8_t p = c.param;
  switch (c.effect) {
    case 0:  // arpeggio for this step only: per tick
      break;
    case 1:  // volume
      c.volume = p;
      output->set_volume(voice, p);
      break;
    case 2:  // speed
      speed = p;
      break;
    case 3:  // nothing
      break;
    case 4:  // period down (pitch up)
      c.period = static_cast<std::uint16_t>(c.period - p);
      output->set_rate(voice, rate_for_period(c.period));
      break;
    case 5:  // period up (pitch down)
      c.period = static_cast<std::uint16_t>(c.period + p);
      output->set_rate(voice, rate_for_period(c.period));
      break;
    case 6:  // vibrato
      c.vibrato = p;
      c.slide = 0;
      c.arpeggio = 0;
      break;
    case 7:  // position jump at the end of the pattern
      jump_target = p;
      break;
    case 8:  // slide
      c.slide = static_cast<std::int8_t>(p);
      c.arpeggio = 0;
      c.vibrato = 0;
      break;
    case 9:  // lasting arpeggio
      c.arpeggio = p;
      c.slide = 0;
      c.vibrato = 0;
      break;
    case 10:  // transpose mask, applied by read_row
      break;
    case 11:  // morph kind
      c.morph_control = p;
      break;
    case 12:  // nothing
      break;
    case 13:  // morph kind toggle, then everything effect 14 does
      c.morph_control ^= 1;
      [[fallthrough]];
    case 14:  // envelope restart with arpeggio
      c.env_pos = 0;
      c.env_count = 1;
      if (c.env_control == 0) c.env_control = 1;
      c.arpeggio = p;
      break;
    case 15:  // arpeggio without restart
      c.arpeggio = p;
      break;
  }
}

// Called first by tick on every tick.
void MusicPlayer::tick_effects() {
  if (++arp_phase == 3) arp_phase = 0;
  vib_phase = static_cast<std::int16_t>((vib_phase + 1) & 7);
  for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
    Channel& c = channels[ch];
    const Instrument* entry = module->instrument(c.instrument);
    if (entry != nullptr && entry->is_synth()) modulate_synth(ch);
    if (c.vibrato != 0) apply_vibrato(ch);
    if (c.arpeggio != 0)
      apply_arpeggio(ch, c.arpeggio);
    else if (c.effect == 0 && c.param != 0)
      apply_arpeggio(ch, c.param);
    if (c.slide != 0) apply_slide(ch, c.slide);
  }
}

// Base note, + low nibble, + high nibble, by the shared phase 0, 1, 2.
void MusicPlayer::apply_arpeggio(int ch, std::uint8_t value) {
  Channel& c = channels[ch];
  int offset = 0;
  if (arp_phase == 1) offset = value & 0x0F;
  if (arp_phase == 2) offset = value >> 4;
  c.period = period_for_note(static_cast<std::int8_t>(c.note + offset));
  output->set_rate(static_cast<std::int16_t>(ch), rate_for_period(c.period));
}

void MusicPlayer::apply_slide(int ch, std::int8_t amount) {
  Channel& c = channels[ch];
  c.period = static_cast<std::uint16_t>(c.period + amount);
  output->set_rate(static_cast<std::int16_t>(ch), rate_for_period(c.period));
}

// The vibrato divides the shared phase's swing by the channel's divisor and
// leaves `period` itself alone.
void MusicPlayer::apply_vibrato(int ch) {
  const Channel& c = channels[ch];
  if (c.note == 0 || c.vibrato == 0) return;
  const int offset = VIBRATO_TABLE[vib_phase] / static_cast<int>(c.vibrato);
  const auto period = static_cast<std::uint16_t>(c.period + offset);
  output->set_rate(static_cast<std::int16_t>(ch), rate_for_period(period));
}
