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
    dir_ = fs::temp_directory_path() / ("songc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with the arguments; returns its exit code, stderr in err.
  int run(const std::string& arguments, std::string& err) {
    const fs::path err_file = dir_ / "stderr.txt";
    const std::string command = std::string("'") + ZORVANTH_SONGC + "' " + arguments + " >'" +
                                (dir_ / "stdout.txt").string() + "' 2>'" + err_file.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err_file);
    std::ostringstream text;
    text << in.rdbuf();
    err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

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

}  // namespace
