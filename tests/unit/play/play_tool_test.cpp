// zorvanth-play as a program, for what happens before any sound: its
// arguments, its messages and its exit codes. Playing and quitting are
// tried on a real sound server by the end-to-end tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "play_options.h"
#include "tools/songc/song_text.h"

namespace {

namespace fs = std::filesystem;

// Holds the exit code, or -1 when the program did not exit normally, and everything it wrote to
// standard output and standard error.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

// Reads the file as raw bytes; a file that cannot be opened gives an empty string, since both
// iterators are then at the end.
std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A scratch path named after the running test: CTest runs the tests side by
// side, and each must have files of its own.
fs::path scratch(const std::string& what) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return fs::path(testing::TempDir()) / (std::string("play_tool_") + test->name() + "_" + what);
}

// Runs the program with `arguments` (already quoted for the shell) and
// standard input from /dev/null.
ToolRun run_play(const std::string& arguments, const std::string& environment = "") {
  const fs::path out = scratch("out.txt"), err = scratch("err.txt");
  // The environment assignment comes before the program, so the shell sets it for that one command
  // only; PLAY_TOOL joins the surrounding literals, so it must be a string literal.
  const std::string command = environment + " " PLAY_TOOL " " + arguments + " </dev/null >" + out.string() + " 2>" +
                              err.string();
  ToolRun run;
  // std::system returns a wait status: a program killed by a signal gets code -1, so it can never
  // pass for an exit with 0, 1 or 2.
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_text(out);
  run.err = read_text(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

TEST(PlayArguments, ReadsTheSongOrTheWatchedTextAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    PlayCommand command;
    const char* module;
    const char* watch;
    const char* problem;
  };
  // An info option wins over everything else on the line: "song.kx -h" asks for help and "--bogus
  // --version" for the version. The problem stays empty unless the command is a usage error.
  const Case cases[] = {
      {{"song.kx"}, PlayCommand::play, "song.kx", "", ""},
      {{"--watch", "song.txt"}, PlayCommand::play, "", "song.txt", ""},
      {{"--help"}, PlayCommand::help, "", "", ""},
      {{"song.kx", "-h"}, PlayCommand::help, "", "", ""},
      {{"--bogus", "--version"}, PlayCommand::version, "", "", ""},
      {{}, PlayCommand::usage_error, "", "", "no song given"},
      {{"--watch"}, PlayCommand::usage_error, "", "", "--watch needs a song text file"},
      {{"--watch", "a.txt", "--watch", "b.txt"}, PlayCommand::usage_error, "", "", "--watch given twice"},
      {{"a.kx", "b.kx"}, PlayCommand::usage_error, "", "", "more than one song given"},
      {{"a.kx", "--watch", "a.txt"}, PlayCommand::usage_error, "", "", "give either a song module or --watch SONG.txt, not both"},
      {{"-x"}, PlayCommand::usage_error, "", "", "unknown option -x"},
  };
  for (const Case& c : cases) {
    PlayOptions options;
    std::string problem;
    const PlayCommand command = parse_play_arguments(c.arguments, options, problem);
    // The expected problem names the case in a failure message.
    EXPECT_EQ(command, c.command) << c.problem;
    EXPECT_EQ(problem, c.problem);
    // Paths are compared only for play, since these cases leave them unchecked for the other
    // commands.
    if (command == PlayCommand::play) {
      EXPECT_EQ(options.module_path, c.module);
      EXPECT_EQ(options.watch_path, c.watch);
    }
  }
}

TEST(PlayTool, HelpVersionAndUsageErrors) {
  ToolRun help = run_play("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, PLAY_USAGE);
  ToolRun version = run_play("--version");
  EXPECT_EQ(version.code, 0);
  // rfind with a start of 0 looks only at the front, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("zorvanth-play ", 0), 0u) << version.out;
  // No song, two songs, --watch without a file and an unknown option: each must exit with 2 and
  // print the usage text after the program's name.
  for (const char* arguments : {"", "a.kx b.kx", "--watch", "--loud a.kx"}) {
    ToolRun usage = run_play(arguments);
    EXPECT_EQ(usage.code, 2) << arguments;
    EXPECT_EQ(usage.err.rfind("zorvanth-play: ", 0), 0u) << usage.err;
    EXPECT_NE(usage.err.find(PLAY_USAGE), std::string::npos);
  }
}

TEST(PlayTool, BadInputAndAMissingSoundDeviceSayWhyAndExitWithOne) {
  const fs::path folder = scratch("files");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path junk = folder / "junk.kx", broken = folder / "broken.txt", song = folder / "song.kx";
  // A readable file whose contents are no module, so the message is about the module, not about
  // reading.
  std::ofstream(junk) << std::string(700, 'x');
  std::ofstream(broken) << "title \"X\"\nversion V.9\n";
  // A module the compiler made from a small song text, for the device case.
  std::vector<std::uint8_t> module;
  SongTextError error;
  // One pattern of 16 empty rows at one position compiles to a valid module, so the only failure
  // left is the sound device.
  std::string text = "title \"S\"\nversion V.3\npattern 1\n";
  for (int row = 0; row < 16; ++row) text += "  ---\n";
  text += "end\nposition 1 0 0 0\n";
  ASSERT_TRUE(compile_song(text, "s.txt", ".", module, error))
      << error.message();
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(module.data()),
                                              static_cast<std::streamsize>(module.size()));
  struct Case {
    std::string arguments;
    std::string environment;
    std::string message;
  };
  const Case cases[] = {
      {(folder / "none.kx").string(), "", "zorvanth-play: cannot read " + (folder / "none.kx").string() + ": No such file or directory\n"},
      {folder.string(), "", "zorvanth-play: cannot read " + folder.string() + ": Is a directory\n"},
      {junk.string(), "", "zorvanth-play: " + junk.string() + ": No KX module\n"},
      {"--watch " + broken.string(), "", broken.string() + ":2: "},
      {song.string(), "SDL_AUDIODRIVER=no_such_driver",
       "zorvanth-play: no sound device: Audio target 'no_such_driver' not available\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = run_play(c.arguments, c.environment);
    EXPECT_EQ(run.code, 1) << c.arguments;
    // Only the start is compared, because the compiler's message goes on after the line number.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.arguments << ": " << run.err;
    // A failure prints nothing to standard output.
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  fs::remove_all(folder);
}

}  // namespace
