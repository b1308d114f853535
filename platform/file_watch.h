// Noticing that a file has been saved: what zorvanth-play's --watch asks of
// the system. A file counts as saved when what the system reports about it
// (its identity, size and modification time) differs from the last report
// and has stayed the same over two looks in a row, so a save still being
// written is not taken half-way. A save that writes a new file and renames
// it over the old one (as many editors do) counts like any other.
//
// Implementation: platform/posix/file_watch_posix.cpp (stat, polled by the
// caller's loop).
#pragma once

#include <string>

namespace platform {

struct NativeFileWatch;
using FileWatch = NativeFileWatch*;

// Called once at start: watches the file at `path` from its present state
// on. Null when it cannot be allocated.
FileWatch watch_file(const std::string& path);

// Called by the main loop, about every 50 ms: true once for each save seen
// since the last call that said true. A file that vanishes (the gap inside
// a rename-over save, or deleted) is not a save; its return is.
bool file_saved(FileWatch watch);

// Frees the watch. Null is ignored.
void close_file_watch(FileWatch watch);

}  // namespace platform
