// zorvanth-render as a program: its exit codes and messages, an hour of sound
// to a file and to standard output, and what a failed render leaves behind
// (nothing new, and an earlier output file as it was).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render_song.h"
#include "song/song_module.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t BLOCK = 1764;

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// 64-bit FNV-1a, fed in pieces.
struct Hash {
  void add(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) value = (value ^ static_cast<std::uint8_t>(bytes[i])) * 0x100000001b3ull;
  }
  std::uint64_t value = 0xcbf29ce484222325ull;
};

struct Digest {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
};

// Size and hash of everything read from a stream, without holding it.
Digest digest(std::FILE* file) {
  Digest d;
  Hash hash;
  std::vector<char> buffer(1 << 16);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    hash.add(buffer.data(), got);
    d.size += got;
  }
  d.hash = hash.value;
  return d;
}

class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("render-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs a shell command line in which {tool} stands for the renderer and
  // {err} for its stderr file; returns the exit code, stderr in err_.
  int shell(std::string line, const char* shell_program = "sh") {
    const std::string tool = std::string("'") + RENDER_TOOL + "'";
    const std::string err = "'" + path("stderr.txt").string() + "'";
    for (std::size_t at; (at = line.find("{tool}")) != std::string::npos;) line.replace(at, 6, tool);
    for (std::size_t at; (at = line.find("{err}")) != std::string::npos;) line.replace(at, 5, err);
    std::string escaped;
    for (char c : line) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const int status = std::system((std::string(shell_program) + " -c '" + escaped + "'").c_str());
    err_ = read_text(path("stderr.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int run(const std::string& arguments) { return shell("{tool} " + arguments + " >/dev/null 2>{err}"); }

  fs::path dir_;
  std::string err_;
};

const std::string SONG = REPLAY_EFFECTS_MODULE;

}  // namespace

TEST_F(RenderTool, ExitCodes) {
  const std::string out = path("out.wav").string();
  const struct {
    std::string arguments;
    int code;
  } rows[] = {
      {"--help", 0},
      {"", 2},
      {SONG, 2},
      {SONG + " -o", 2},
      {SONG + " -o " + out + " --seconds x", 2},
      {SONG + " -o " + out + " --seconds -1", 2},
      {SONG + " -o " + out + " --seconds 3600.5", 2},
      {SONG + " -o " + out + " --loops 0", 2},
      {SONG + " -o " + out + " --seconds 1 --loops 1", 2},
      {SONG + " -o " + out + " --bogus", 2},
      {SONG + " " + SONG + " -o " + out, 2},
      {"/nonexistent/song.kx -o " + out, 1},
      {SONG + " -o /nonexistent/dir/out.wav --seconds 0.1", 1},
      {SONG + " -o " + out + " --seconds 0", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(run(row.arguments), row.code) << row.arguments << "\n" << err_;
}

TEST_F(RenderTool, RefusesABlockThatIsNotAModule) {
  std::ofstream(path("not_a_module.kx"), std::ios::binary) << std::string(700, 'x');
  EXPECT_EQ(run(path("not_a_module.kx").string() + " -o " + path("never.wav").string()), 1);
  EXPECT_EQ(err_, "No KX module\n");
  EXPECT_FALSE(fs::exists(path("never.wav")));
  EXPECT_FALSE(fs::exists(path("never.wav.partial")));
}

TEST_F(RenderTool, WritesTheRequestedSecondsOrLoops) {
  const fs::path out = path("out.wav");
  ASSERT_EQ(run(SONG + " -o " + out.string() + " --seconds 1.5"), 0) << err_;
  EXPECT_EQ(fs::file_size(out), 44u + 2 * 66150);
  ASSERT_EQ(run(SONG + " -o " + out.string() + " --loops 2"), 0) << err_;
  const std::string wav = read_text(out);
  ASSERT_EQ(wav.size(), 44u + (21 + 2 * 192) * BLOCK);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(std::ifstream(SONG, std::ios::binary).rdbuf())),
                                  std::istreambuf_iterator<char>());
  SongModule module(bytes.data(), bytes.size());
  ASSERT_EQ(module.load(), 0);
  const auto pcm = render::render_bytes(module, (21 + 2 * 192) * BLOCK);
  const auto header = render::wav_header(static_cast<std::uint32_t>(pcm.size()));
  EXPECT_EQ(wav.substr(0, 44), std::string(header.begin(), header.end()));
  EXPECT_TRUE(wav.compare(44, std::string::npos, std::string(pcm.begin(), pcm.end())) == 0);
  EXPECT_FALSE(fs::exists(path("out.wav.partial")));
}

// An hour of the embedded song, the longest render there is, written as it
// is made: to a file and through a pipe, the same 635,040,044 bytes.
TEST_F(RenderTool, AnHourToAFileAndToStandardOutput) {
#if defined(__SANITIZE_THREAD__)
  // The renderer runs on one thread, so ThreadSanitizer has nothing to find
  // here, and its unoptimised, instrumented mixer takes minutes for an hour
  // of sound; the default and AddressSanitizer builds run this test.
  GTEST_SKIP() << "single-threaded render; run in the default and ASan builds";
#endif
  constexpr std::uint64_t HOUR_BYTES = 44 + 3600ull * 44100 * 2;
  constexpr std::uint64_t HOUR_HASH = 0xd4d80cbe52597f12ull;
  const std::string song = EMBEDDED_SONG_MODULE;
  const fs::path out = path("hour.wav");
  ASSERT_EQ(run(song + " --seconds 3600 -o " + out.string()), 0) << err_;
  std::FILE* file = std::fopen(out.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  const Digest written = digest(file);
  std::fclose(file);
  fs::remove(out);

  const std::string command = std::string("'") + RENDER_TOOL + "' '" + song + "' --seconds 3600 -o -";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  const Digest streamed = digest(pipe);
  EXPECT_EQ(pclose(pipe), 0);

  EXPECT_EQ(written.size, HOUR_BYTES);
  EXPECT_EQ(streamed.size, HOUR_BYTES);
  EXPECT_EQ(written.hash, HOUR_HASH) << std::hex << "0x" << written.hash;
  EXPECT_EQ(streamed.hash, HOUR_HASH) << std::hex << "0x" << streamed.hash;
}

// Each case fails at its input or at a write, says why, exits 1 and leaves
// no file behind. A full disk is a file-size limit here (the render is cut
// short by the same failing write); the shell ignores the limit's signal for
// the tool, as a full disk sends none.
TEST_F(RenderTool, BadInputAndFailedWritesSayWhyAndLeaveNothing) {
  fs::create_directories(path("folder"));
  const std::string out = path("out.wav").string();
  const std::string folder = path("folder").string();
  const struct {
    const char* what;
    std::string line;
    std::string message;
  } rows[] = {
      {"a directory as the song", "{tool} " + folder + " -o " + out + " 2>{err}",
       "zorvanth-render: cannot read " + folder + ": Is a directory\n"},
      {"a directory as the output", "{tool} " + SONG + " --seconds 0.1 -o " + folder + " 2>{err}",
       "zorvanth-render: cannot write " + folder + ": Is a directory; the render was cut short\n"},
      {"a full disk", "trap \"\" XFSZ; ulimit -f 64; exec {tool} " + SONG + " --seconds 10 -o " + out + " 2>{err}",
       "zorvanth-render: cannot write " + out + ": File too large; the render was cut short\n"},
      {"a full standard output", "{tool} " + SONG + " --seconds 1 -o - 2>{err} >/dev/full",
       "zorvanth-render: cannot write standard output: No space left on device; the render was cut short\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(shell(row.line), 1) << row.what;
    EXPECT_EQ(err_, row.message) << row.what;
    EXPECT_FALSE(fs::exists(out)) << row.what;
    EXPECT_FALSE(fs::exists(out + ".partial")) << row.what;
    EXPECT_FALSE(fs::exists(folder + ".partial")) << row.what;
  }
}

TEST_F(RenderTool, AReaderThatGoesAwayCutsTheRenderShort) {
  EXPECT_EQ(shell("{tool} " + SONG + " --seconds 60 -o - 2>{err} | head -c 1000 >/dev/null; exit ${PIPESTATUS[0]}", "bash"),
            1);
  EXPECT_EQ(err_, "zorvanth-render: cannot write standard output: Broken pipe; the render was cut short\n");
}

TEST_F(RenderTool, AFailedRenderKeepsTheEarlierOutput) {
  const fs::path out = path("kept.wav");
  std::ofstream(out, std::ios::binary) << "earlier";
  EXPECT_EQ(shell("trap \"\" XFSZ; ulimit -f 64; exec {tool} " + SONG + " --seconds 10 -o " + out.string() + " 2>{err}"), 1);
  EXPECT_EQ(read_text(out), "earlier");
  EXPECT_FALSE(fs::exists(path("kept.wav.partial")));
  std::ofstream(path("junk.kx"), std::ios::binary) << std::string(700, 'x');
  EXPECT_EQ(run(path("junk.kx").string() + " -o " + out.string()), 1);
  EXPECT_EQ(read_text(out), "earlier");
}
