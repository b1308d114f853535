// zorvanth-songc as a program: exit codes, the error line on stderr, and no
// output file at all when the input has a mistake.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "song_fixtures.h"

namespace {

namespace fs = std::filesystem;

class SongcTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the process id and the test, so parallel runs and separate
    // tests get their own files. TearDown removes it with everything the tool wrote.
    dir_ = fs::temp_directory_path() / ("songc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with the arguments; returns its exit code, stderr in err.
  int run(const std::string& arguments, std::string& err) {
    // Standard output goes to a file in the test directory, so dumped text stays out of the test
    // log.
    return run_line(arguments + " >'" + (dir_ / "stdout.txt").string() + "'", err);
  }

  // Runs the tool with the rest of a shell command line after it (arguments
  // and redirections, stderr aside) and a shell prefix before it.
  int run_line(const std::string& rest, std::string& err, const std::string& prefix = "") {
    const fs::path err_file = dir_ / "stderr.txt";
    // Paths are wrapped in single quotes for the shell, so they must not themselves contain a
    // single quote.
    const std::string command =
        prefix + std::string("'") + ZORVANTH_SONGC + "' " + rest + " 2>'" + err_file.string() + "'";
    const int status = std::system(command.c_str());
    // The redirection truncates the stderr file on each run, so err holds only this run's output.
    std::ifstream in(err_file);
    std::ostringstream text;
    text << in.rdbuf();
    err = text.str();
    // A tool ended by a signal yields -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

// Compiles a fixture, dumps the result and compiles the text again. Both modules must have the
// fixture's size, and no ".partial" file may remain beside the output.
TEST_F(SongcTool, CompilesAndDumps) {
  std::string err;
  const fs::path out = dir_ / "layout.kx";
  ASSERT_EQ(run("'" + fixture_path("layout.txt") + "' -o '" + out.string() + "'", err), 0) << err;
  EXPECT_EQ(fs::file_size(out), LAYOUT_SIZE);
  const fs::path text = dir_ / "layout.txt";
  ASSERT_EQ(run("--dump '" + out.string() + "' -o '" + text.string() + "'", err), 0) << err;
  const fs::path again = dir_ / "again.kx";
  ASSERT_EQ(run("'" + text.string() + "' -o '" + again.string() + "'", err), 0) << err;
  EXPECT_EQ(fs::file_size(again), LAYOUT_SIZE);
  EXPECT_FALSE(fs::exists(dir_ / "again.kx.partial"));
}

TEST_F(SongcTool, AMistakeLeavesNoOutputBehind) {
  const fs::path song = write("bad.txt", "position 1 0 0 0\npattern 1\nC-3 1 0 00\nend\n");
  const fs::path out = dir_ / "bad.kx";
  std::string err;
  EXPECT_EQ(run("'" + song.string() + "' -o '" + out.string() + "'", err), 1);
  EXPECT_EQ(err, song.string() + ":4: pattern 1 has 1 row; a pattern has 16\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(dir_ / "bad.kx.partial"));
}

TEST_F(SongcTool, AMistakeKeepsAnEarlierOutputIntact) {
  // An output file that already exists must keep its old content when compiling fails.
  const fs::path out = write("kept.kx", "earlier");
  const fs::path song = write("bad.txt", "position 0 0 0\n");
  std::string err;
  EXPECT_EQ(run("'" + song.string() + "' -o '" + out.string() + "'", err), 1);
  std::ifstream in(out);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "earlier");
}

TEST_F(SongcTool, DumpRefusesABlockThatIsNoModule) {
  const fs::path junk = write("junk.kx", std::string(600, 'x'));
  std::string err;
  EXPECT_EQ(run("--dump '" + junk.string() + "'", err), 1);
  EXPECT_EQ(err, junk.string() + ": not a usable song module: unknown version tag\n");
}

// Usage errors exit 2, apart from the 1 of bad input. A song file without -o and two song files
// both count as usage errors, while --help succeeds.
TEST_F(SongcTool, WrongUsageExitsWithTwo) {
  std::string err;
  EXPECT_EQ(run("", err), 2);
  EXPECT_EQ(run("'" + fixture_path("layout.txt") + "'", err), 2);  // no -o
  EXPECT_EQ(run("--bogus", err), 2);
  EXPECT_EQ(run("a.txt b.txt -o c.kx", err), 2);
  EXPECT_EQ(run("--help", err), 0);
}

TEST_F(SongcTool, UnreadableInputIsBadInput) {
  std::string err;
  EXPECT_EQ(run("'" + (dir_ / "missing.txt").string() + "' -o '" + (dir_ / "x.kx").string() + "'", err), 1);
  EXPECT_NE(err.find("cannot read the song file"), std::string::npos) << err;
  EXPECT_EQ(run("--dump '" + (dir_ / "missing.kx").string() + "'", err), 1);
}

// Each case says why in one line, exits 1 and leaves no output behind. A
// full disk is a file-size limit here, whose signal the shell has the tool
// ignore, as a full disk sends none.
TEST_F(SongcTool, DirectoriesAndFailedWritesSayWhy) {
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder);
  const std::string kx = std::string(ZORVANTH_COMPILED_SONGS) + "/fixture_layout.kx";
  const fs::path out = dir_ / "out";
  const struct {
    const char* what;
    std::string prefix;
    std::string rest;
    std::string message;
  } rows[] = {
      {"compiling a directory", "", "'" + folder.string() + "' -o '" + out.string() + "'",
       folder.string() + ":0: cannot read the song file: Is a directory\n"},
      {"dumping a directory", "", "--dump '" + folder.string() + "'",
       folder.string() + ": cannot read the module: Is a directory\n"},
      {"dumping to a full standard output", "", "--dump '" + kx + "' >/dev/full",
       "zorvanth-songc: cannot write the song text to standard output: No space left on device\n"},
      {"dumping to a full disk", "trap '' XFSZ; ulimit -f 2; ", "--dump '" + kx + "' -o '" + out.string() + "'",
       "zorvanth-songc: cannot write the song text to " + out.string() + ": File too large\n"},
      {"compiling into a directory", "", "'" + fixture_path("layout.txt") + "' -o '" + folder.string() + "'",
       "zorvanth-songc: cannot write the module to " + folder.string() + ": Is a directory\n"},
  };
  for (const auto& row : rows) {
    std::string err;
    EXPECT_EQ(run_line(row.rest, err, row.prefix), 1) << row.what;
    EXPECT_EQ(err, row.message) << row.what;
    // After every row, neither the output nor a ".partial" beside it or beside the folder may
    // exist.
    EXPECT_FALSE(fs::exists(out)) << row.what;
    EXPECT_FALSE(fs::exists(dir_ / "out.partial")) << row.what;
    EXPECT_FALSE(fs::exists(dir_ / "folder.partial")) << row.what;
  }
}

}  // namespace
