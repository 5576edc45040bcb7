#include "platform/GuiApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tarvonel {

QGuiApplication* ensureGuiApplication() {
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) return qobject_cast<QGuiApplication*>(existing);

    // Rendering to a file needs no screen; the offscreen platform also works where an
    // X server or Wayland compositor is set in the environment but not reachable.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvonel";
    static char* argv[] = {name, nullptr};
    // Kept for the rest of the process: destroying it during static destruction
    // would race Qt's own teardown.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

} // namespace tarvonel

// Fontconfig keeps a few allocations of its font cache until the process ends;
// LeakSanitizer would report them at exit of every program that draws text. Only
// sanitized builds ever call this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
