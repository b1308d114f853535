// A real OpenGL context without a display, for tests that draw and read back.
#pragma once

#include <GL/osmesa.h>

#include <cstdint>
#include <vector>

namespace testing_support {

struct Rgba {
  std::uint8_t r, g, b, a;
};

class OsMesaContext {
 public:
  explicit OsMesaContext(int width = 800, int height = 600)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context_ != nullptr) OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width_, height_);
  }
  ~OsMesaContext() {
    if (context_ != nullptr) {
      OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
      OSMesaDestroyContext(context_);
    }
  }
  OsMesaContext(const OsMesaContext&) = delete;
  OsMesaContext& operator=(const OsMesaContext&) = delete;

  bool ok() const { return context_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixel at window coordinates (x, y), y counted from the top as on screen.
  Rgba pixel(int x, int y) const {
    glFinish();
    const std::size_t at = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
    return Rgba{pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
};

}  // namespace testing_support
