// One decoded instrument record of a song module: a sample instrument (8-bit
// PCM with an optional loop) or a synth instrument (a waveform from the synth
// tables and five table-driven modulators). SongModule holds fifteen and
// decodes them on every load; the replayer reads them through SongModule's
// accessors and through is_synth and volume.
#pragma once

#include <cstdint>

class Instrument {
 public:
  // The sample kind's fields; lengths held in bytes.
  struct SampleFields {
    std::uint8_t name[24];     // record bytes 0 to 23, not terminated
    std::uint16_t length;      // 2 x the record's length
    std::uint16_t loop_start;  // bytes, as stored
    std::uint16_t loop_length; // 2 x the record's loop_length
    std::uint16_t volume;
    std::uint8_t* data;        // first byte in the module's sample data
  };

  // The synth kind's fields, each the record's V.3 value except wave_length
  // (held in bytes) and data (start of table wave_table).
  struct SynthFields {
    std::uint8_t marker;
    std::uint8_t wave_table;
    std::uint16_t wave_length;
    std::uint8_t env_control;
    std::uint8_t env_table;
    std::uint16_t env_length;
    std::uint8_t env_speed;
    std::uint8_t vib_control;
    std::uint8_t vib_table;
    std::uint8_t vib_depth;
    std::uint16_t vib_length;
    std::uint8_t vib_delay;
    std::uint8_t vib_speed;
    std::uint8_t inv_control;
    std::uint8_t inv_table;
    std::uint16_t inv_length;
    std::uint8_t inv_delay;
    std::uint8_t inv_speed;
    std::uint8_t morph_control;
    std::uint8_t morph_speed;
    std::uint8_t morph_delay;
    std::uint8_t poke_control;
    std::uint8_t poke_table;
    std::uint8_t poke_speed;
    std::uint8_t poke_delay;
    std::uint8_t volume;
    std::uint16_t poke_length;
    std::uint8_t* data;
  };

  // An empty sample instrument; no other field is set.
  Instrument();
  virtual ~Instrument();

  // Called by SongModule::load for each record, with the sample cursor (the
  // current place in the sample data) and the start of the synth tables.
  // Fills every field of the record's kind; reads no sample or table byte.
  // The record must be in the V.3 layout.
  void decode(const std::uint8_t* record, std::uint8_t* sample_cursor, std::uint8_t* tables);

  bool is_synth() const;
  // The channel volume a note starts with: the synth kind's volume byte, or
  // the low byte of the sample kind's 16-bit volume.
  std::uint8_t volume() const;

  // Returns false without output for a synth instrument.
  bool get_sample(const std::uint8_t*& name, std::uint16_t& length, std::uint16_t& loop_start,
                  std::uint16_t& loop_length, std::uint16_t& volume) const;
  // The synth getters copy out their fields and return is_synth; on a sample
  // instrument the outputs mean nothing, so SongModule checks the kind first.
  bool get_envelope(std::uint8_t& env_table, std::uint16_t& env_length, std::uint8_t& env_speed) const;
  bool get_inversion(std::uint8_t& inv_table, std::uint16_t& inv_length, std::uint8_t& inv_speed) const;
  bool get_vibrato(std::uint8_t& vib_table, std::uint16_t& vib_length, std::uint8_t& vib_speed,
                   std::uint8_t& vib_depth) const;
  bool get_morph(std::uint8_t& wave_table, std::uint8_t& morph_speed) const;
  bool get_poke(std::uint8_t& poke_table, std::uint16_t& poke_length, std::uint8_t& poke_speed) const;
  bool get_controls(std::uint8_t& env_control, std::uint8_t& vib_control, std::uint8_t& inv_control,
                    std::uint8_t& morph_control, std::uint8_t& poke_control) const;
  bool get_delays(std::uint8_t& inv_delay, std::uint8_t& vib_delay, std::uint8_t& morph_delay,
                  std::uint8_t& poke_delay) const;

  // Read access for SongModule's get_sample and get_waveform.
  const SampleFields& sample() const { return sample_; }
  const SynthFields& synth() const { return synth_; }

 private:
  bool is_synth_;
  SampleFields sample_;
  SynthFields synth_;
};
