/*
 * Defines the field tables that the dump walks to print synth and sample records. Each entry pairs
 * a text name with its byte offset in the V.3 layout and its offset in the V.2 layout. It also
 * gives a width of one or two big-endian bytes, the largest value allowed, and the value used when
 * the text leaves the field out. Morph and poke fields have no V.2 place, while the byte_N entries
 * have only a V.2 place, so each layout skips the entries it lacks.
 */
#include "tools/songc/song_fields.h"

#include "song/format.h"

using namespace song_format;

// The order sets the dump's line grouping, because a new line starts whenever the name prefix
// changes. With volume between poke_delay and poke_length, poke_length ends up on a line of its
// own in a V.3 dump.
const RecordField SYNTH_FIELDS[] = {
    {"wave_table", SYNTH_WAVE_TABLE, SYNTH_WAVE_TABLE, 1, 255, 0},
    {"wave_length", SYNTH_WAVE_LENGTH, SYNTH_WAVE_LENGTH, 2, MAX_LENGTH_WORDS, 32},
    {"env_control", SYNTH_ENV_CONTROL, SYNTH_ENV_CONTROL, 1, 255, 0},
    {"env_table", SYNTH_ENV_TABLE, SYNTH_ENV_TABLE, 1, 255, 0},
    {"env_length", SYNTH_ENV_LENGTH, SYNTH_ENV_LENGTH, 2, 65535, 0},
    {"env_speed", SYNTH_ENV_SPEED, SYNTH_ENV_SPEED, 1, 255, 1},
    {"vib_control", SYNTH_VIB_CONTROL, SYNTH_VIB_CONTROL, 1, 255, 0},
    {"vib_table", SYNTH_VIB_TABLE, SYNTH_VIB_TABLE, 1, 255, 0},
    {"vib_depth", SYNTH_VIB_DEPTH, SYNTH_VIB_DEPTH, 1, 255, 0},
    {"vib_length", SYNTH_VIB_LENGTH, SYNTH_VIB_LENGTH, 2, 65535, 0},
    {"vib_delay", SYNTH_VIB_DELAY, V2_VIB_DELAY, 1, 255, 0},
    {"vib_speed", SYNTH_VIB_SPEED, V2_VIB_SPEED, 1, 255, 1},
    {"inv_control", SYNTH_INV_CONTROL, V2_INV_CONTROL, 1, 255, 0},
    {"inv_table", SYNTH_INV_TABLE, V2_INV_TABLE, 1, 255, 0},
    {"inv_length", SYNTH_INV_LENGTH, V2_INV_LENGTH, 2, 65535, 0},
    {"inv_delay", SYNTH_INV_DELAY, V2_INV_DELAY, 1, 255, 0},
    {"inv_speed", SYNTH_INV_SPEED, V2_INV_SPEED, 1, 255, 1},
    {"morph_control", SYNTH_MORPH_CONTROL, NO_PLACE, 1, 255, 0},
    {"morph_speed", SYNTH_MORPH_SPEED, NO_PLACE, 1, 255, 1},
    {"morph_delay", SYNTH_MORPH_DELAY, NO_PLACE, 1, 255, 0},
    {"poke_control", SYNTH_POKE_CONTROL, NO_PLACE, 1, 255, 0},
    {"poke_table", SYNTH_POKE_TABLE, NO_PLACE, 1, 255, 0},
    {"poke_speed", SYNTH_POKE_SPEED, NO_PLACE, 1, 255, 1},
    {"poke_delay", SYNTH_POKE_DELAY, NO_PLACE, 1, 255, 0},
    {"volume", SYNTH_VOLUME, V2_VOLUME, 1, 255, 64},
    {"poke_length", SYNTH_POKE_LENGTH, NO_PLACE, 2, 65535, 0},
    {"byte_14", NO_PLACE, 14, 1, 255, 0},
    {"byte_19", NO_PLACE, 19, 1, 255, 0},
    {"byte_22", NO_PLACE, 22, 1, 255, 0},
    {"byte_26", NO_PLACE, 26, 1, 255, 0},
    {"byte_27", NO_PLACE, 27, 1, 255, 0},
    {"byte_28", NO_PLACE, 28, 1, 255, 0},
    {"byte_29", NO_PLACE, 29, 1, 255, 0},
    {"byte_30", NO_PLACE, 30, 1, 255, 0},
    {"byte_31", NO_PLACE, 31, 1, 255, 0},
};
const std::size_t SYNTH_FIELD_COUNT = sizeof(SYNTH_FIELDS) / sizeof(SYNTH_FIELDS[0]);

// Samples use only the v3 slot. All three fields are 16-bit, and the dump prints each one even
// when it is zero.
const RecordField SAMPLE_FIELDS[] = {
    {"loop_start", SAMPLE_LOOP_START, NO_PLACE, 2, 65535, 0},
    {"loop_length", SAMPLE_LOOP_LENGTH, NO_PLACE, 2, MAX_LENGTH_WORDS, 0},
    {"volume", SAMPLE_VOLUME, NO_PLACE, 2, 65535, 64},
};
const std::size_t SAMPLE_FIELD_COUNT = sizeof(SAMPLE_FIELDS) / sizeof(SAMPLE_FIELDS[0]);
