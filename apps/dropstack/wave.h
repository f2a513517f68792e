// dropstack reads its WAVE resources with the suite's reader.
#pragma once
#include "common/wave.h"

namespace dropstack {
using ::MIN_FORMAT_BYTES;
using ::parse_wave;
using ::WAVE_BAD_FORMAT;
using ::WAVE_INCOMPLETE;
using ::WAVE_NOT_RIFF;
using ::WAVE_OK;
using ::WaveParts;
using ::WaveResult;
}  // namespace dropstack
