// The song compiler: song text (docs/song-text-format.md) to a binary song
// module, and a module back to song text. Used by zorvanth-songc and the
// unit tests; the dump of a module compiles back to the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SongTextError {
  std::string file;
  int line = 0;
  std::string reason;

  // "FILE:LINE: reason"
  std::string message() const;
};

// Compiles the text of a song. `file` names it in errors; sample files are
// read relative to `base_dir`. Returns false with the first mistake found;
// the module is then left empty.
bool compile_song(const std::string& text, const std::string& file, const std::string& base_dir,
                  std::vector<std::uint8_t>& module, SongTextError& error);

// Reads and compiles a song text file; sample files are relative to it.
bool compile_song_file(const std::string& path, std::vector<std::uint8_t>& module, SongTextError& error);

// The folder the sample files of the song text at `path` are read from: the
// text's own folder ("." for a bare file name).
std::string song_base_dir(const std::string& path);

// Writes a module as song text. Returns false with a reason when the block is
// not a usable module (the loader would refuse it).
bool dump_song(const std::uint8_t* data, std::size_t size, std::string& text, std::string& reason);
