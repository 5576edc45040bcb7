#pragma once

#include <ostream>
#include <string>

#include "processing/ProfileSession.h"

namespace tarvonel {

// The profile and its regions as JSON; floats as the shortest text that reads back
// as the stored value, and null where a value is not a number.
// Written in blocks, so a file of millions of points never sits in memory as text.
void writeProfileJson(std::ostream& out, const ProfileSession& session);

} // namespace tarvonel
