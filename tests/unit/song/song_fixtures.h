// The compiled fixture songs, read into memory for the song tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The module the build compiled from tests/fixtures/songs/NAME.txt.
inline std::vector<std::uint8_t> compiled_song(const std::string& name) {
  std::ifstream in(std::string(ZORVANTH_COMPILED_SONGS) + "/fixture_" + name + ".kx", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string fixture_path(const std::string& file) { return std::string(ZORVANTH_SONG_FIXTURES) + "/" + file; }

// Section offsets of the layout fixture: 3 positions, highest pattern 4
// (pattern 3 never named), 3 tables; instrument 4's 8 sample bytes, then
// instrument 12's 6.
inline constexpr std::size_t LAYOUT_PATTERNS = 512 + 3 * 16;
inline constexpr std::size_t LAYOUT_TABLES = LAYOUT_PATTERNS + 4 * 48;
inline constexpr std::size_t LAYOUT_SAMPLES = LAYOUT_TABLES + 3 * 64;
inline constexpr std::size_t LAYOUT_SIZE = LAYOUT_SAMPLES + 8 + 6;

// Offset of instrument n's record.
inline constexpr std::size_t record_at(int n) { return 32 + 32 * static_cast<std::size_t>(n - 1); }
