// The sequencer: ticks into rows, rows into patterns, patterns into song
// positions. At each row it reads one step per channel, applies the
// position's transposes, hands the effect to the row-time actions
// (effects.cpp) and starts or retunes the voices.
#include <cstdint>

#include "player/music_player.h"
#include "song/format.h"
#include "song/song_module.h"

namespace {

namespace format = song_format;

// Periods of notes -35 to 48, twelve notes a row; note 0 (904) is reached
// only through the arpeggio.
constexpr int FIRST_NOTE = -35;
constexpr int LAST_NOTE = 48;
constexpr std::uint16_t PERIOD_TABLE[LAST_NOTE - FIRST_NOTE + 1] = {
    6848, 6464, 6080, 5760, 5440, 5120, 4832, 4576, 4320, 4064, 3840, 3616,  // -35
    3424, 3232, 3040, 2880, 2720, 2560, 2416, 2288, 2160, 2032, 1920, 1808,  // -23
    1712, 1616, 1520, 1440, 1360, 1280, 1208, 1144, 1080, 1016, 960,  904,   // -11
    856,  808,  760,  720,  680,  640,  604,  572,  540,  508,  480,  452,   // 1
    428,  404,  380,  360,  340,  320,  302,  286,  270,  254,  240,  226,   // 13
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   // 25
    107,  101,  95,   90,   85,   80,   76,   72,   68,   64,   60,   57,    // 37
};

constexpr std::uint8_t EFFECT_TRANSPOSE_MASK = 10;

struct Step {
  std::int8_t note = 0;
  std::uint8_t instrument = 0;
  std::uint8_t effect = 0;
  std::uint8_t param = 0;
};

}  // namespace

std::uint16_t period_for_note(std::int8_t note) {
  if (note < FIRST_NOTE || note > LAST_NOTE) return 0;
  return PERIOD_TABLE[note - FIRST_NOTE];
}

std::int32_t rate_for_period(std::uint16_t period) {
  if (period == 0) return 0;
  return static_cast<std::int32_t>((PERIOD_CLOCK / period) & 0xFFFF);
}

// Called by run_step once per step of the player thread.
void MusicPlayer::tick() {
  tick_effects();
  ++tick_count;
  if (tick_count < speed) return;
  read_row();
  trigger_row();
  tick_count = 0;
  ++row;
  if (row == PATTERN_ROWS) {
    row = 0;
    if (jump_target != -1) {
      position = jump_target;
      jump_target = -1;
    } else {
      ++position;
    }
    // A jump at or beyond the song's end starts the song again, as its end
    // does; a song of no positions stays at 0.
    if (position >= module->song_length) position = 0;
  }
}

// Called by tick on a row tick: reads and applies each channel's step.
void MusicPlayer::read_row() {
  for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
    Channel& c = channels[ch];
    Step step;
    std::uint8_t instrument_transpose = 0;
    std::int8_t note_transpose = 0;
    // A position beyond the song or a slot naming pattern 0 or a pattern past
    // the module's last plays a silent step.
    if (position >= 0 && position < module->song_length) {
      const std::uint16_t pattern = module->pattern_at(static_cast<std::uint16_t>(position), static_cast<std::uint16_t>(ch));
      const std::uint8_t* slot = module->positions + format::POSITION_SIZE * position + format::SLOT_SIZE * ch;
      instrument_transpose = slot[format::SLOT_INSTRUMENT_TRANSPOSE];
      note_transpose = static_cast<std::int8_t>(slot[format::SLOT_NOTE_TRANSPOSE]);
      if (pattern != 0 && pattern <= module->pattern_count) {
        const std::uint8_t* bytes = module->patterns + format::PATTERN_SIZE * (pattern - 1) + format::STEP_SIZE * row;
        step.note = static_cast<std::int8_t>(bytes[format::STEP_NOTE]);
        step.instrument = bytes[format::STEP_INSTRUMENT_EFFECT] >> 4;
        step.effect = bytes[format::STEP_INSTRUMENT_EFFECT] & 0x0F;
        step.param = bytes[format::STEP_PARAM];
      }
    }

    std::int8_t n = step.note;
    std::uint8_t i = step.instrument;
    const std::uint8_t e = step.effect;
    const std::uint8_t p = step.param;
    if (note_transpose != 0 && n != 0 && !(e == EFFECT_TRANSPOSE_MASK && (p >> 4) != 0))
      n = static_cast<std::int8_t>(n + note_transpose);
    if (instrument_transpose != 0 && i != 0 && !(e == EFFECT_TRANSPOSE_MASK && (p & 0x0F) != 0))
      i = static_cast<std::uint8_t>(i + instrument_transpose);

    c.restart = 0;
    if (n != 0) {
      if (i == 0) i = c.instrument;
      c.slide = 0;
      c.arpeggio = 0;
      c.vibrato = 0;
      if (e != 13 && e != 14 && e != 15) {
        c.restart = 1;
        output->stop_voice(static_cast<std::int16_t>(ch));
        c.poke_pos = 0;
        c.env_pos = 0;
        c.vib_pos = 0;
        c.inv_pos = 0;
        c.env_count = 1;
      }
    }
    c.note_on = 0;
    if (n != 0) {
      c.note_on = 1;
      c.note = n;
      c.period = period_for_note(n);
      c.instrument = i;
      const Instrument* entry = module->instrument(i);
      c.volume = entry != nullptr ? entry->volume() : 0;
    }
    c.effect = e;
    c.param = p;
    row_effect(ch);
  }
}

// Called by tick after read_row: starts the restarted voices and retunes the
// channels that had a note.
void MusicPlayer::trigger_row() {
  for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
    Channel& c = channels[ch];
    const auto voice = static_cast<std::int16_t>(ch);
    if (c.restart != 0) {
      std::uint8_t start_volume = c.volume;
      const Instrument* entry = module->instrument(c.instrument);
      if (entry != nullptr && entry->is_synth()) start_volume = start_synth(ch);
      output->play_note(voice, c.instrument, rate_for_period(c.period), start_volume);
    }
    if (c.note_on != 0 && c.period != 0) output->set_rate(voice, rate_for_period(c.period));
  }
}
