/*
 * Holds the key table, all zero at start, and clears it in one call.
 */
#include "ui/key_table.h"

#include <cstring>

std::uint8_t keys[256] = {};

void release_all_keys() { std::memset(keys, 0, sizeof keys); }
