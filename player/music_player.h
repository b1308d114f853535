// The replayer: walks through a song module tick by tick (sequencer.cpp),
// applies the channel effects and the synthesizer (effects.cpp, synth.cpp)
// and mixes the four voices of its SoundOutput, on a thread of its own. The
// user-interface thread constructs, starts, stops and destroys it; in
// between only the player thread touches its state.
#pragma once

#include <cstdint>

#include "platform/thread.h"
#include "platform/window.h"
#include "player/sound_output.h"
#include "player/worker_thread.h"

class SongModule;

inline constexpr int CHANNEL_COUNT = 4;
inline constexpr int PATTERN_ROWS = 16;
inline constexpr int WAVE_BYTES = 32;
inline constexpr std::uint32_t PERIOD_CLOCK = 3506176;
inline constexpr unsigned TIMER_PERIOD_MS = 10;

// The replay state of one channel; channel n drives voice n.
struct Channel {
  std::int8_t note;
  std::uint8_t instrument;
  std::uint16_t period;
  std::uint8_t effect;
  std::uint8_t param;
  std::int8_t slide;
  std::uint8_t arpeggio;
  std::uint8_t vibrato;
  std::uint8_t volume;
  std::uint16_t env_pos;
  std::uint16_t inv_pos;
  std::uint16_t poke_pos;
  std::uint16_t vib_pos;
  std::uint8_t env_count;
  std::uint8_t inv_count;
  std::uint8_t poke_count;
  std::uint8_t vib_count;
  std::uint8_t morph_count;
  std::uint8_t env_control;
  std::uint8_t vib_control;
  std::uint8_t inv_control;
  std::uint8_t poke_control;
  std::uint8_t morph_control;
  std::uint8_t restart;
  std::uint8_t note_on;
};

// Note number (signed 8-bit) to period; notes outside -35..48 give 0.
std::uint16_t period_for_note(std::int8_t note);

// Playback rate of a period in source samples per second: PERIOD_CLOCK /
// period, low 16 bits; period 0 gives 0.
std::int32_t rate_for_period(std::uint16_t period);

class MusicPlayer : public WorkerThread {
 public:
  // `module` is not owned and must outlive the player. Creates the sound
  // output (not opened yet) and the stop event; starts nothing.
  MusicPlayer(SongModule* module, platform::WindowHandle window, bool stereo);
  ~MusicPlayer() override;

  // Called by start_music: loads the module again, opens the sound output in
  // four voices, pans channels 0 and 3 left and 1 and 2 right, arms the 10 ms
  // timer and starts the thread at the highest priority granted. Returns 0
  // started, 1 the module did not load, 2 the output cannot be opened, 3 no
  // output object, or the timer event or the timer cannot be created.
  int start();

  // Called by start, and by the offline renderer, which then runs tick() and
  // the output's render_tick() itself on its own thread, with no timer:
  // loads the module again, opens the sound output in four voices and pans
  // channels 0 and 3 left, 1 and 2 right. Returns 0 done, else start's code.
  int open_output();

  // Ends the thread, kills the timer, closes the output. Returns 0; safe to
  // call again.
  int stop();

  // One pass of the thread: waits for the timer (at most 10 ms, or until the
  // stop request), runs one tick and mixes and writes its block.
  void run_step() override;

  // ---- Sequencer (sequencer.cpp) ----
  // Called once per step: per-tick effects, then a row every `speed` ticks,
  // then the pattern and position advance.
  void tick();
  void read_row();
  void trigger_row();

  // ---- Effects and synthesis (effects.cpp, synth.cpp) ----
  void tick_effects();
  void row_effect(int ch);
  void apply_arpeggio(int ch, std::uint8_t value);
  void apply_slide(int ch, std::int8_t amount);
  void apply_vibrato(int ch);
  // Arms the synthesizer for a restarted synth note; the start volume.
  std::uint8_t start_synth(int ch);
  void modulate_synth(int ch);
  void smooth_wave(int ch);
  void morph_wave(int ch, std::uint8_t table, std::uint8_t amount, bool invert);

  // Byte `index` of synth table `table`, counting on into the tables that
  // follow; 128 (the zero level) for any byte beyond the module's tables.
  std::uint8_t table_byte(std::uint32_t table, std::uint32_t index) const;
  // Whether the whole of table `table` lies within the module's tables.
  bool table_exists(std::uint32_t table) const;

  SongModule* module;
  SoundOutput* output;
  platform::WindowHandle window;
  std::int32_t row = 0;
  std::int32_t position = 0;
  std::int32_t jump_target = -1;
  std::int16_t speed = 6;
  std::int16_t tick_count = -16;
  std::int16_t arp_phase = 0;
  std::int16_t vib_phase = 0;
  Channel channels[CHANNEL_COUNT];
  std::uint8_t waves[CHANNEL_COUNT][WAVE_BYTES];
  platform::TimerHandle timer_id = nullptr;  // null: no timer
  platform::EventHandle timer_event = nullptr;
  std::uint8_t stereo;
};
