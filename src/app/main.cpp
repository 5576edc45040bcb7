// tarvonel: the window. Opens the .raw file named on the command line, if any.

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CReprocessApp.h"
#include "data/FileWriter.h"
#include "data/Messages.h"

#ifndef TARVONEL_VERSION
#define TARVONEL_VERSION "0"
#endif

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "Usage: tarvonel [FILE.raw]\n"
    "Opens the window of Tarvonel, on FILE.raw when one is given. Halvenor.ini is read\n"
    "from the current directory (or, when it has none, from the folder of FILE.raw).\n"
    "Without a display, reprocess with: tarvonel-batch FILE.raw\n"
    "Exit status: 0 closed normally, 2 usage error, 3 no display to open the window on.\n";

// Scripts fall back to the batch tool on this status, and only on this one.
constexpr int kNoDisplay = 3;

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A platform chosen by the caller (offscreen, vnc, ...) needs no display of ours.
bool displayAvailable() { return hasEnv("QT_QPA_PLATFORM") || hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY"); }

QtMessageHandler previousHandler = nullptr;

// Qt ends the program with an abort when the display it was given cannot be reached;
// say why in plain words and end with an error status instead.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tarvonel: the window cannot open: %s\n", qPrintable(message));
        std::fprintf(stderr, "tarvonel: to reprocess a file without a window, use: tarvonel-batch FILE.raw\n");
        std::fflush(stderr);
        std::_Exit(kNoDisplay);
    }
    if (previousHandler) previousHandler(type, context, message);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsEnded && arg == "--version") {
            std::printf("tarvonel %s\n", TARVONEL_VERSION);
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "tarvonel: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() > 1) {
        std::fprintf(stderr, "tarvonel: one file at a time\n%s", kUsage);
        return 2;
    }

    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "tarvonel: the window cannot open: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "tarvonel: to reprocess a file without a window, use: tarvonel-batch FILE.raw\n");
        return kNoDisplay;
    }

    std::error_code ec;
    fs::path file;
    if (!files.empty()) file = fs::absolute(files.front(), ec);
    // Started from a file manager the current directory is rarely the data folder:
    // take Halvenor.ini from beside the file when the current directory has none.
    if (!file.empty() && !isFile(fs::current_path(ec) / tarvonel::kIniFileName) && isFile(file.parent_path() / tarvonel::kIniFileName))
        fs::current_path(file.parent_path(), ec);

    // A save past the file size limit must fail with a message, not end the program.
    tarvonel::ignoreWriteSignals();
    previousHandler = qInstallMessageHandler(messageHandler);
    QApplication application(argc, argv);
    // Qt sets the user's locale; the C library must keep reading and writing numbers
    // with a decimal point, as the files have them.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Tarvonel"));
    QApplication::setApplicationName(QStringLiteral("Tarvonel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVONEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvonel"));

    tarvonel::CReprocessApp app(fs::current_path(ec).string());
    tarvonel::CMainFrame& frame = app.frame();
    frame.show();
    if (!file.empty()) {
        // Once the window is up, so that any message stands over it.
        QTimer::singleShot(0, &frame, [&frame, path = file.string()] {
            frame.session().state.workDirectory = path;
            frame.useFolderOf(QString::fromLocal8Bit(path));
            frame.openRawFile(path);
        });
    }
    return application.exec();
}
