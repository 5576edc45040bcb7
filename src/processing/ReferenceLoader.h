#pragma once
// Reading a reference profile of any kind, a .raw file included: that one is
// reprocessed on the side, with its header's region and the INI file given.

#include <string>

#include "data/MessageSink.h"
#include "data/ReferenceProfile.h"

namespace tarvonel {

// A .raw file (told by its ident, whatever its name) becomes the profile its Reset
// computes, without its hidden points; any other file is read by readReferenceFile.
// Messages name the file; false when it cannot be used, out then unchanged.
bool loadReferenceProfile(const std::string& path, const std::string& iniPath, ReferenceProfile& out,
                          MessageSink& sink);

} // namespace tarvonel
