// The --render module: the one function the batch tool looks up in it.

#include <type_traits>

#include "batch/RenderModule.h"
#include "platform/GuiApplication.h"

extern "C" __attribute__((visibility("default"))) bool tarvonel_render_to_file(
    const tarvonel::RenderRequest& request, tarvonel::ProfileSession* session, const std::string* pageTitle,
    std::string& error) {
    return pageTitle ? tarvonel::renderPageToFile(request, session, *pageTitle, error)
                     : tarvonel::renderGraphToFile(request, session, error);
}

extern "C" __attribute__((visibility("default"))) void tarvonel_render_prepare() { tarvonel::ensureGuiApplication(); }

// Keeps the entries' types and the loader's in step.
static_assert(std::is_same_v<decltype(&tarvonel_render_to_file), tarvonel::RenderEntry>);
static_assert(std::is_same_v<decltype(&tarvonel_render_prepare), tarvonel::PrepareEntry>);
