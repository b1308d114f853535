#include "render/texture.h"

GLuint texture_names[2] = {};

bool load_bitmap_texture(int, int) { return false; }
