// Writes the sample through the suite's own file services and writers.
#pragma once

#include <string>

#include "files.h"
#include "sample_build.h"

namespace bvl::sample {

// CONFIG.DAT in C:'s current directory; STOCK.DIR and the datablock files
// at the configured database prefix; QUOTES.PRN where the conversion looks
// for it, in the current directory of the configured drive. False, with the
// reason in `error`, on a file error.
bool writeSample(Files& files, const Sample& sample, std::string& error);

}  // namespace bvl::sample
