#pragma once
// The graph drawing of --render lives in a module of its own, loaded the first time a
// picture is asked for: the drawing toolkit and its forty libraries would otherwise be
// loaded by every run, and loading them costs more than recomputing a thousand files.

#include <string>

#include "platform/Render.h"

namespace tarvonel {

// A graph (pageTitle null) or the printed page (pageTitle set) into request.path.
using RenderEntry = bool (*)(const RenderRequest& request, ProfileSession* session, const std::string* pageTitle,
                             std::string& error);
// The toolkit's application object, made on the thread that calls it (the main thread).
using PrepareEntry = void (*)();

inline constexpr const char* kRenderEntryName = "tarvonel_render_to_file";
inline constexpr const char* kPrepareEntryName = "tarvonel_render_prepare";

struct RenderModule {
    PrepareEntry prepare = nullptr;
    RenderEntry render = nullptr;
};

// The module, loaded once for the whole process; null with error set when it cannot be
// found or loaded.
const RenderModule* loadRenderModule(std::string& error);

} // namespace tarvonel
