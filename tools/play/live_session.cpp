/*
 * Owns the playing song as one Song record holding the module bytes, the SongModule over them and
 * the LivePlayer driving it, and replaces that record whole. start and restart both go through
 * play, which loads the new module before touching the old song, works out how many ticks to play
 * silently, then stops the old song and starts the new player. follow_save connects this to the
 * watched text: read, compare with the last text, compile, restart.
 */
#include "live_session.h"

#include "live_player.h"
#include "song/song_module.h"
#include "tools/common/file_io.h"
#include "tools/songc/song_text.h"

// Members are destroyed in reverse order, so the player goes first, then the module, then the
// bytes.
struct LiveSession::Song {
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<SongModule> module;
  std::unique_ptr<LivePlayer> player;
};

LiveSession::LiveSession() = default;

LiveSession::~LiveSession() { stop(); }

int LiveSession::start(std::vector<std::uint8_t> module_bytes) {
  stop();
  int position = 0;
  return play(std::move(module_bytes), position, true);
}

int LiveSession::restart(std::vector<std::uint8_t> module_bytes, int& from_position) {
  // The old song's last row read gives the position, taken before play stops that song.
  from_position = song_ ? state().position : 0;
  return play(std::move(module_bytes), from_position, false);
}

int LiveSession::play(std::vector<std::uint8_t> module_bytes, int& position, bool from_first_tick) {
  auto song = std::make_unique<Song>();
  song->bytes = std::move(module_bytes);
  song->module = std::make_unique<SongModule>(song->bytes.data(), song->bytes.size());
  // Checked before the old song stops, so a bad block leaves it playing.
  if (song->module->load() != 0) return 1;
  long lead = 0;
  if (!from_first_tick) {
    lead = ticks_to_position(*song->module, position);
    // When ticks_to_position gives -1 the new song never reaches the position, so it falls back to
    // position 0, and the caller sees that through from_position.
    if (lead < 0) {
      position = 0;
      lead = ticks_to_position(*song->module, 0);
    }
  }
  // One sound output at a time: the old song's device is closed before the
  // new one opens.
  stop();
  song->player = std::make_unique<LivePlayer>(song->module.get());
  const int started = song->player->start_after(lead);
  // On failure the new Song is freed here and the old one was already stopped, so nothing plays.
  if (started != 0) return started;
  song_ = std::move(song);
  return 0;
}

bool LiveSession::playing() const { return song_ != nullptr; }

std::string LiveSession::title() const {
  if (!song_) return {};
  std::string title = song_->module->title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

SongState LiveSession::state() const {
  SongState state;
  if (!song_) return state;
  const PlayProgress progress = song_->player->progress();
  const SongModule& module = *song_->module;
  state.position = progress.position;
  state.song_length = module.song_length;
  state.row = progress.row;
  state.ticks = progress.ticks;
  state.loops = progress.loops;
  // The check keeps pattern_at from being asked for a position outside song_length.
  if (progress.position >= 0 && progress.position < module.song_length)
    for (int ch = 0; ch < CHANNEL_COUNT; ++ch)
      state.patterns[ch] = module.pattern_at(static_cast<std::uint16_t>(progress.position), static_cast<std::uint16_t>(ch));
  return state;
}

void LiveSession::stop() {
  if (!song_) return;
  // The player goes before the module it reads.
  song_->player->stop();
  song_.reset();
}

SaveOutcome follow_save(LiveSession& session, const std::string& path, std::string& last_text) {
  SaveOutcome outcome;
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!tool_files::read_whole_file(path, bytes, reason)) {
    outcome.kind = SaveOutcome::not_compiled;
    outcome.message = path + ": cannot read the song text: " + reason;
    return outcome;
  }
  std::string text(bytes.begin(), bytes.end());
  // An identical text returns the default kind, unchanged, without compiling or restarting.
  if (text == last_text) return outcome;
  // last_text is replaced before compiling, so a text that fails to compile is not compiled again
  // until it changes.
  last_text = text;
  std::vector<std::uint8_t> module;
  SongTextError error;
  if (!compile_song(text, path, song_base_dir(path), module, error)) {
    outcome.kind = SaveOutcome::not_compiled;
    outcome.message = error.message();
    return outcome;
  }
  const int started = session.restart(std::move(module), outcome.from_position);
  // Code 1 means the compiled bytes did not load, and play returned before stopping the old song,
  // so it counts as not compiled and the old song plays on.
  if (started == 1) {
    outcome.kind = SaveOutcome::not_compiled;
    outcome.message = path + ": the compiled song is not a usable module";
  } else if (started != 0) {
    outcome.kind = SaveOutcome::cannot_play;
    outcome.message = "the new song cannot play (code " + std::to_string(started) + ")";
  } else {
    outcome.kind = SaveOutcome::restarted;
  }
  return outcome;
}
