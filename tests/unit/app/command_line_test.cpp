// The game's command line: no arguments run the game; --help and --version
// answer on standard output and end with 0; anything else is a usage error
// (exit 2) named on standard error. Nothing is answered on the wrong stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "version.h"

namespace {

// Rewinds first because game_wanted leaves the file position after its last write; reads to EOF
// one byte at a time.
std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct Answer {
  bool run;
  int code;
  std::string out, err;
};

// The program name is put in front as argv[0], and both streams go to temporary files so each test
// can compare exactly what was written where.
Answer ask(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "zorvanth");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answer answer{};
  // Preset to -1 so a code that game_wanted never wrote fails every comparison with 0 or 2.
  answer.code = -1;
  answer.run = game_wanted(static_cast<int>(arguments.size()), arguments.data(), answer.code, out, err);
  answer.out = contents(out);
  answer.err = contents(err);
  std::fclose(out);
  std::fclose(err);
  return answer;
}

TEST(CommandLine, NoArgumentsRunTheGameSilently) {
  const Answer answer = ask({});
  EXPECT_TRUE(answer.run);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.err, "");
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  const Answer answer = ask({"--version"});
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.out, std::string("zorvanth ") + ZORVANTH_VERSION + "\n");
  EXPECT_EQ(answer.err, "");
}

TEST(CommandLine, HelpNamesEveryKeyAndBothOptions) {
  const Answer answer = ask({"--help"});
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.err, "");
  // rfind from position 0 returns 0 only when the output starts with the usage line.
  EXPECT_EQ(answer.out.rfind("Usage: zorvanth [--help | --version]\n", 0), 0u) << answer.out;
  for (const char* word : {"F1 ", "Left, Right ", "Space ", "Esc ", "F12 ", "--help ", "--version ",
                           "no other options"})
    EXPECT_NE(answer.out.find(word), std::string::npos) << word;
}

TEST(CommandLine, AnythingElseIsAUsageError) {
  const struct {
    std::vector<const char*> arguments;
    const char* complaint;
  } cases[] = {
      {{"-h"}, "zorvanth: unknown argument -h\n"},
      {{"--fullscreen"}, "zorvanth: unknown argument --fullscreen\n"},
      {{"song.kx"}, "zorvanth: unknown argument song.kx\n"},
      {{""}, "zorvanth: unknown argument \n"},
      {{"--help", "--version"}, "zorvanth: too many arguments\n"},
      {{"--version", "x"}, "zorvanth: too many arguments\n"},
  };
  for (const auto& c : cases) {
    const Answer answer = ask(c.arguments);
    EXPECT_FALSE(answer.run) << c.complaint;
    EXPECT_EQ(answer.code, 2) << c.complaint;
    EXPECT_EQ(answer.out, "") << c.complaint;
    // The complaint line comes first, then the same usage line that --help begins with.
    EXPECT_EQ(answer.err, std::string(c.complaint) + "Usage: zorvanth [--help | --version]\n");
  }
}

}  // namespace
