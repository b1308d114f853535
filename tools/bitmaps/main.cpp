// zorvanth-bitmaps: draws the program's two bitmaps, spot.bmp and font.bmp,
// into a folder. Their committed copies live in assets/.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/bitmaps/font_sheet.h"
#include "tools/bitmaps/spot.h"
#include "version.h"

namespace {

// Used unless --font names another file; if it cannot be opened, draw_font_sheet fails and its
// error string is printed.
constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Returns `code` so that callers can return usage(...) directly: 0 after --help on standard
// output, 2 after wrong usage on standard error.
int usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage: zorvanth-bitmaps [--font FONT.ttf] OUTDIR\n"
               "Draws spot.bmp (the shaded spot sprite) and font.bmp (the 40-glyph font sheet)\n"
               "into OUTDIR. The glyphs are drawn from FONT.ttf (default %s).\n",
               DEFAULT_FONT);
  return code;
}

bool save(const bitmaps::Image& image, const std::string& path) {
  if (bitmaps::write_bmp(image, path)) return true;
  // errno still holds the reason left by the failed fopen, fwrite or fclose inside write_bmp.
  std::fprintf(stderr, "zorvanth-bitmaps: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string font = DEFAULT_FONT;
  std::string folder;
  // --version and --help end the run at once; --font takes the next argument; any other dash
  // argument, or a second folder, is wrong usage.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") return print_version("zorvanth-bitmaps");
    if (arg == "--help" || arg == "-h") return usage(stdout, 0);
    if (arg == "--font") {
      if (i + 1 >= argc) return usage(stderr, 2);
      font = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usage(stderr, 2);
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return usage(stderr, 2);
    }
  }
  if (folder.empty()) return usage(stderr, 2);

  // The sheet is drawn before anything is written, so a font failure leaves the folder untouched;
  // the new Image starts all black.
  bitmaps::Image sheet(bitmaps::SHEET_WIDTH, bitmaps::SHEET_HEIGHT);
  std::string error;
  if (!bitmaps::draw_font_sheet(font, sheet, error)) {
    std::fprintf(stderr, "zorvanth-bitmaps: %s\n", error.c_str());
    return 1;
  }
  // spot.bmp is saved first; if font.bmp then fails, spot.bmp stays written and the exit code is
  // 1.
  if (!save(bitmaps::draw_spot(), folder + "/spot.bmp")) return 1;
  if (!save(sheet, folder + "/font.bmp")) return 1;
  return 0;
}
