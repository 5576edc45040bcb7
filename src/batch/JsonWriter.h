#pragma once

#include <string>

#include "processing/ProfileSession.h"

namespace tarvonel {

// The profile and its regions as JSON; floats as the shortest text that reads back
// as the stored value, and null where a value is not a number.
std::string profileJson(const ProfileSession& session);

} // namespace tarvonel
