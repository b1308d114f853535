// The program's two bitmaps, built into it as BMP files, and the reader that
// stands in for the bitmap resources of the program's module.
#pragma once

#include <cstddef>

// A 24-bit picture inside a BMP file's bytes. Rows are stored from the
// bottom of the picture up, `stride` bytes apart; each pixel is blue, green,
// red.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  const unsigned char* bits = nullptr;
};

// Reads the header of an uncompressed 24-bit bottom-up BMP held in
// data[0..size). Returns false for anything else (another depth, a
// compression, a top-down picture, an empty or oversized one) and for
// a file whose pixel rows do not all lie inside the bytes given.
bool read_bitmap(const unsigned char* data, std::size_t size, Bitmap& out);

// The embedded bitmap with identifier `resource` (BITMAP_SPOT or
// BITMAP_FONT of render/texture.h). Called by load_bitmap_texture; false for
// an unknown identifier or an unreadable file.
bool load_bitmap_resource(int resource, Bitmap& out);
