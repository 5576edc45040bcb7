#include "batch/RenderModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace tarvonel {

namespace {

// The folder of the running program, from the kernel rather than argv[0], which a
// shell may give without a path.
std::string programFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

} // namespace

const RenderModule* loadRenderModule(std::string& error) {
    static std::once_flag once;
    static RenderModule module;
    static bool loaded = false;
    static std::string failure;
    std::call_once(once, [] {
        // Beside the program in the build tree; in the library folder once installed.
        const std::string folder = programFolder();
        std::string tried;
        for (const char* relative : {"", "/" TARVONEL_RENDER_MODULE_RELDIR}) {
            const std::string path = folder + relative + "/" TARVONEL_RENDER_MODULE_NAME;
            if (::access(path.c_str(), F_OK) != 0) {
                tried += (tried.empty() ? "" : ", ") + path;
                continue;
            }
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                failure = "can't load the renderer " + path + ": " + (why ? why : "unknown reason");
                return;
            }
            module.render = reinterpret_cast<RenderEntry>(::dlsym(handle, kRenderEntryName));
            module.prepare = reinterpret_cast<PrepareEntry>(::dlsym(handle, kPrepareEntryName));
            loaded = module.render && module.prepare;
            if (!loaded) failure = "the renderer " + path + " lacks its entries";
            return;  // the module stays loaded for the life of the process
        }
        failure = "can't find the renderer (looked for " + tried + ")";
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &module;
}

} // namespace tarvonel
