#include "platform/GuiApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

namespace tarvonel {

QGuiApplication* ensureGuiApplication() {
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) return qobject_cast<QGuiApplication*>(existing);

    // Rendering to a file needs no screen; the offscreen platform also works where an
    // X server or Wayland compositor is set in the environment but not reachable.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session there is no runtime directory; give Qt the private one it would
    // fall back to anyway, so it has nothing to warn about on standard error.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/runtime-tarvonel-") + QString::number(::getuid());
        if (QDir().mkpath(dir)) {
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
        }
    }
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
