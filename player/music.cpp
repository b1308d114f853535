#include "player/music.h"

void start_music(platform::WindowHandle) {}
void stop_music() {}
