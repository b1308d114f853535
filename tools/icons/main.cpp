// zorvanth-icons: draws the program's icon at every size into a folder, as
// zorvanth-SIZE.png for the icon theme and zorvanth.ico for Windows. Their
// committed copies live in assets/icons/.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/icons/icon_art.h"
#include "tools/icons/icon_files.h"
#include "version.h"

namespace {

// Printed to standard output for --help, and to standard error with exit code 2 when the arguments
// are wrong.
constexpr const char* USAGE =
    "Usage: zorvanth-icons OUTDIR\n"
    "Draws the ZORVANTH icon, an alien over the ship as the game draws them, into\n"
    "the folder OUTDIR (which must exist): zorvanth-SIZE.png at the icon theme's\n"
    "sizes 16, 22, 24, 32, 48, 64, 128 and 256, and zorvanth.ico, a Windows icon\n"
    "with the sizes 16 to 256. The same bytes on every run.\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "Exit codes: 0 done, 1 a file could not be written, 2 wrong usage.\n";

// An empty result from an encoder counts as a failure, so no empty file is written; the message
// takes its reason from errno, which write_file sets when it fails.
bool save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && icons::write_file(path, bytes)) return true;
  std::fprintf(stderr, "zorvanth-icons: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return print_version("zorvanth-icons");
  // Any other argument count is wrong usage, and so is a single argument starting with '-', since
  // --help and --version were already handled.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(USAGE, stderr);
    return 2;
  }
  const std::string folder = argv[1];
  // Each PNG is drawn, encoded and saved in turn; the first file that cannot be written ends the
  // run with 1, leaving the earlier files in place and the icon unwritten.
  for (const int size : icons::THEME_SIZES)
    if (!save(folder + "/zorvanth-" + std::to_string(size) + ".png", icons::encode_png(icons::draw_icon(size))))
      return 1;
  // All Windows sizes are drawn before encoding because encode_ico puts every picture into one
  // file, in the order given.
  std::vector<icons::Picture> pictures;
  for (const int size : icons::WINDOWS_SIZES) pictures.push_back(icons::draw_icon(size));
  return save(folder + "/zorvanth.ico", icons::encode_ico(pictures)) ? 0 : 1;
}
