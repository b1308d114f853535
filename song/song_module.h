// The in-memory view of one song module. Built over a writable module block
// and its size; load checks the block, brings older versions and the stored
// signed bytes into the form the replayer plays, locates every section and
// decodes the fifteen instruments. start_music builds the one SongModule over
// the embedded song; the replayer then only reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "song/instrument.h"

class SongModule {
 public:
  // The block is not owned and must stay valid and writable for the life of
  // the object: load rewrites the version tag, V.2 synth records and every
  // synth-table and sample byte in place. Reads nothing from the block.
  SongModule(std::uint8_t* data, std::size_t size);
  virtual ~SongModule();

  // Called by start_music and again by the player's start. Returns 0 when
  // the block is a usable module and everything derived is in place, 1 when
  // it is not; a refused block is left exactly as it was. Loading again over
  // the same block gives the same result and changes no byte of it.
  int load();

  // The pattern number of a channel's slot at a position; no range check
  // (the sequencer keeps position below song_length and channel below 4).
  std::uint16_t pattern_at(std::uint16_t position, std::uint16_t channel) const;

  // Instrument n, 1 to 15; nullptr otherwise.
  const Instrument* instrument(int n) const;

  // Instrument accessors by number. Each returns false and writes no output
  // when n is outside 1 to 15 or the instrument is of the wrong kind
  // (get_sample wants a sample instrument, the others a synth instrument).
  // Lengths are in bytes.
  bool get_sample(std::int16_t n, std::uint16_t& length, std::uint16_t& loop_start, std::uint16_t& loop_length,
                  std::uint16_t& volume, std::uint8_t*& data) const;
  bool get_waveform(std::int16_t n, std::uint8_t*& data, std::uint16_t& wave_length) const;
  bool get_controls(std::int16_t n, std::uint8_t& env_control, std::uint8_t& vib_control, std::uint8_t& inv_control,
                    std::uint8_t& morph_control, std::uint8_t& poke_control) const;
  bool get_delays(std::int16_t n, std::uint8_t& inv_delay, std::uint8_t& vib_delay, std::uint8_t& morph_delay,
                  std::uint8_t& poke_delay) const;
  bool get_envelope(std::int16_t n, std::uint8_t& env_table, std::uint16_t& env_length, std::uint8_t& env_speed) const;
  bool get_vibrato(std::int16_t n, std::uint8_t& vib_table, std::uint16_t& vib_length, std::uint8_t& vib_speed,
                   std::uint8_t& vib_depth) const;
  bool get_inversion(std::int16_t n, std::uint8_t& inv_table, std::uint16_t& inv_length, std::uint8_t& inv_speed) const;
  bool get_morph(std::int16_t n, std::uint8_t& wave_table, std::uint8_t& morph_speed) const;
  bool get_poke(std::int16_t n, std::uint8_t& poke_table, std::uint16_t& poke_length, std::uint8_t& poke_speed) const;

  // Adds 128, modulo 256, to each of count bytes (nothing when count <= 0):
  // signed 8-bit values to offset form, 0 becoming 128.
  static void flip_sign(std::uint8_t* range, std::int32_t count);

  // Rewrites a V.2 block to V.3 in place: the tag, and every synth record to
  // the V.3 layout with morph and poke off. Called by load on a checked block.
  void upgrade_v2();

  // Read access for the sequencer and the synthesis.
  std::uint8_t* data;
  std::size_t size;
  std::uint8_t* positions;
  std::uint8_t* patterns;
  std::uint8_t* tables;
  std::uint8_t* samples;
  char title[27];
  std::uint16_t song_length;
  std::uint16_t table_count;
  std::uint16_t pattern_count;  // the highest pattern number: patterns 1..pattern_count exist
  Instrument instruments[15];   // element i holds instrument i + 1
  bool converted;

 private:
  // The instrument when n is 1 to 15 and its kind is the one asked for.
  const Instrument* checked(std::int16_t n, bool want_synth) const;
};
