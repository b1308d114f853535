// The music's start and stop: the one SongModule over the embedded song and
// the one MusicPlayer, owned here between start_music and stop_music.
#include "player/music.h"

#include <new>

#include "player/music_player.h"
#include "song/song_module.h"
#include "ui/user_message.h"

// The embedded song module, writable: loading converts it in place.
extern unsigned char zorvanth_song[];
extern const unsigned long zorvanth_song_size;

namespace {

SongModule* song_module = nullptr;
MusicPlayer* music_player = nullptr;

void report(const char* text) {
  show_message(text, "ERROR", platform::MessageBoxButtons::ok, platform::MessageBoxIcon::none);
}

}  // namespace

void start_music(platform::WindowHandle window) {
  stop_music();
  // Without memory for the module there is no music and nothing to report,
  // as when the player cannot be allocated.
  song_module = new (std::nothrow) SongModule(zorvanth_song, zorvanth_song_size);
  if (song_module == nullptr) return;
  if (song_module->load() != 0) {
    report("No KX module");
    delete song_module;
    song_module = nullptr;
    return;
  }
  music_player = new (std::nothrow) MusicPlayer(song_module, window, true);
  if (music_player != nullptr && music_player->start() != 0) report("Direct-X error");
}

void stop_music() {
  // The player goes first: it reads the module.
  if (music_player != nullptr) {
    music_player->stop();
    delete music_player;
    music_player = nullptr;
  }
  if (song_module != nullptr) {
    delete song_module;
    song_module = nullptr;
  }
}
