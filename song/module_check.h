// The safety check of a song-module block against its size, run on the
// block's original bytes before anything in it is rewritten or converted.
// SongModule::load refuses a block the check does not accept; the song
// compiler runs the same check on what it writes and on what it dumps.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ModuleVersion { V3, V2, ZKRA };

struct ModuleCheck {
  // Null when the block is a usable module; otherwise why it is not.
  const char* problem = nullptr;
  // 1 to 15 when the problem lies in that instrument's record, else 0.
  int instrument = 0;
  ModuleVersion version = ModuleVersion::V3;
  std::uint16_t song_length = 0;
  std::uint16_t table_count = 0;   // 0 for the oldest version
  std::uint16_t pattern_count = 0; // the highest pattern number any slot names
  // Offsets from the start of the block.
  std::size_t patterns = 0;
  std::size_t tables = 0;
  std::size_t samples = 0;
  std::size_t end = 0;  // one past the last byte of sample data
};

// Called by SongModule::load, the song compiler and its dump. Reads only
// bytes inside [data, data + size) and writes none. A V.2 synth record is
// judged as the V.3 record it is upgraded to.
ModuleCheck check_module(const std::uint8_t* data, std::size_t size);

// Rewrites one V.2 synth record in place to the V.3 layout, every moved field
// taking the value its V.2 place held before the rewrite began, and sets the
// fields V.2 lacks (morph and poke off, their speeds 1). Called by
// SongModule::upgrade_v2 and, on a copy, by check_module.
void upgrade_v2_record(std::uint8_t* record);
