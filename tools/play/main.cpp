// zorvanth-play SONG.kx | --watch SONG.txt: plays a song through the sound
// device with the game's own replayer, player thread and sound output, shows
// where the song is, and with --watch plays each saved version of the song
// text from where the last one was. Quits on q, Ctrl+C, SIGTERM or SIGHUP,
// with the terminal as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "live_session.h"
#include "platform/file_watch.h"
#include "platform/sdl/sound_sdl.h"
#include "platform/terminal.h"
#include "play_options.h"
#include "status_display.h"
#include "tools/common/file_io.h"
#include "tools/songc/song_text.h"
#include "version.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
// How long the main loop waits for a key before it looks at the song and
// the watched file again: the status is redrawn about 20 times a second.
constexpr unsigned LOOK_MS = 50;

void say(const std::string& text) { std::fprintf(stderr, "zorvanth-play: %s\n", text.c_str()); }

// The song to play first: the module, or the watched text compiled.
bool first_song(const PlayOptions& options, std::vector<std::uint8_t>& module, std::string& text) {
  std::string reason;
  if (options.watch_path.empty()) {
    if (tool_files::read_whole_file(options.module_path, module, reason)) return true;
    say("cannot read " + options.module_path + ": " + reason);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!tool_files::read_whole_file(options.watch_path, bytes, reason)) {
    say("cannot read " + options.watch_path + ": " + reason);
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  SongTextError error;
  if (compile_song(text, options.watch_path, song_base_dir(options.watch_path), module, error)) return true;
  std::fprintf(stderr, "%s\n", error.message().c_str());
  return false;
}

// What stops a song from playing, for MusicPlayer::start's code.
std::string start_failure(int code, const std::string& song_path) {
  switch (code) {
    case 1:
      return "zorvanth-play: " + song_path + ": No KX module";
    case 2: {
      const std::string cause = platform::sdl_sound::last_failure();
      return "zorvanth-play: no sound device: " + (cause.empty() ? std::string("the sound output cannot be opened") : cause);
    }
    default:
      return "zorvanth-play: the player cannot start: no timer or thread";
  }
}

}  // namespace

int main(int argc, char** argv) {
  PlayOptions options;
  std::string problem;
  switch (parse_play_arguments(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    case PlayCommand::help:
      std::fputs(PLAY_USAGE, stdout);
      return EXIT_DONE;
    case PlayCommand::version:
      return print_version("zorvanth-play");
    case PlayCommand::usage_error:
      std::fprintf(stderr, "zorvanth-play: %s\n%s", problem.c_str(), PLAY_USAGE);
      return EXIT_USAGE;
    case PlayCommand::play:
      break;
  }

  std::vector<std::uint8_t> module;
  std::string text;
  if (!first_song(options, module, text)) return EXIT_BAD_INPUT;

  if (!platform::terminal::catch_quit_signals()) say("cannot catch Ctrl+C; quit with q");
  const bool watching = !options.watch_path.empty();
  const std::string& song_path = watching ? options.watch_path : options.module_path;
  LiveSession session;
  const int started = session.start(std::move(module));
  if (started != 0) {
    std::fprintf(stderr, "%s\n", start_failure(started, song_path).c_str());
    return EXIT_BAD_INPUT;
  }

  platform::FileWatch watch = watching ? platform::watch_file(options.watch_path) : nullptr;
  StatusDisplay display(stdout, stderr, platform::terminal::output_is_terminal());
  display.message("zorvanth-play: playing \"" + session.title() + "\" from " + song_path +
                  (watching ? ", again at each save" : "") + "; q or Ctrl+C quits");

  platform::terminal::enter_key_mode();
  int exit_code = EXIT_DONE;
  while (!platform::terminal::quit_requested()) {
    const int key = platform::terminal::read_key(LOOK_MS);
    if (key == 'q' || key == 'Q') break;
    if (watch != nullptr && platform::file_saved(watch)) {
      const SaveOutcome outcome = follow_save(session, options.watch_path, text);
      if (outcome.kind == SaveOutcome::restarted) {
        display.message("zorvanth-play: " + options.watch_path + " compiled; playing from position " +
                        std::to_string(outcome.from_position));
      } else if (outcome.kind == SaveOutcome::not_compiled) {
        display.message(outcome.message);
      } else if (outcome.kind == SaveOutcome::cannot_play) {
        display.message(start_failure(2, song_path));
        exit_code = EXIT_BAD_INPUT;
        break;
      }
    }
    display.update(session.state());
  }
  platform::terminal::leave_key_mode();
  display.finish();
  session.stop();
  platform::close_file_watch(watch);
  return exit_code;
}
