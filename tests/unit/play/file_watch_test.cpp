// The POSIX file watch on real files: a save is reported once, after it has
// settled, whether the file is written in place or replaced by a rename;
// the gap of a file that is gone is no save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_watch.h"

namespace {

namespace fs = std::filesystem;

class FileWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test: CTest runs the tests side by side.
    folder = fs::path(testing::TempDir()) /
             (std::string("file_watch_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = folder / "song.txt";
    write(path, "first");
    watch = platform::watch_file(path.string());
    ASSERT_NE(watch, nullptr);
  }
  void TearDown() override {
    platform::close_file_watch(watch);
    fs::remove_all(folder);
  }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

  // The answers of `looks` looks in a row, as a string of 0 and 1.
  std::string looks(int count) {
    std::string answers;
    for (int i = 0; i < count; ++i) answers += platform::file_saved(watch) ? '1' : '0';
    return answers;
  }

  fs::path folder, path;
  platform::FileWatch watch = nullptr;
};

TEST_F(FileWatch, ReportsEachSaveOnceAfterItHasSettled) {
  EXPECT_EQ(looks(3), "000");
  write(path, "second, longer");
  // The first look sees the change, the second sees it unchanged: a save.
  EXPECT_EQ(looks(4), "0100");
}

TEST_F(FileWatch, ASaveByRenameCountsAndTheGapBeforeItDoesNot) {
  const fs::path temporary = folder / "song.txt.new";
  write(temporary, "third");
  EXPECT_EQ(looks(2), "00");
  fs::remove(path);
  EXPECT_EQ(looks(3), "000");
  fs::rename(temporary, path);
  EXPECT_EQ(looks(3), "010");
  // Replaced at once, as editors do: same size, a new file.
  write(temporary, "fifth");
  fs::rename(temporary, path);
  EXPECT_EQ(looks(3), "010");
}

TEST(FileWatchNull, ANullWatchSeesNothing) {
  EXPECT_FALSE(platform::file_saved(nullptr));
  platform::close_file_watch(nullptr);
}

}  // namespace
