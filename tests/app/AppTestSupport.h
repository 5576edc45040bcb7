#pragma once
// The real window on the offscreen platform, with its messages recorded and its modal
// dialogs driven by the test instead of a nested event loop.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/CMainFrame.h"
#include "app/CReprocessApp.h"
#include "app/UserSettings.h"
#include "data/PlotMode.h"
#include "support/RawBuilder.h"

namespace tarvonel::test {

// The Graph menu command of a plot mode.
inline int modeCommand(PlotMode mode) { return plotModeInfo(mode).commandId; }

inline QApplication& qtApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvonel_app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        // The window keeps recent files and its place in the user's settings: the
        // tests keep theirs in a folder of their own, never in the real user's.
        QStandardPaths::setTestModeEnabled(true);
        const QString settings = QString::fromStdString((tempDir() / "user-settings").string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
        return a;
    }();
    return *app;
}

// A folder of its own for each window, so INI files and fixtures never mix.
inline std::filesystem::path freshDir() {
    static std::atomic<int> counter{0};
    auto dir = tempDir() / ("app-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Parallel-model points of version 3 (five unless told), n-type, in the materials of
// header.
inline std::string v3File(const std::string& header, int points = 5) {
    std::string bytes = header;
    constexpr double w = 2 * 3.141592653589793 * 3000;
    for (int i = 0; i < points; ++i) {
        V23Record r;
        r.etchCharge = 1000000u * static_cast<std::uint32_t>(i + 1);
        r.omega = static_cast<float>(w);
        const double c = 1e-9 * (1 + 0.1 * i);
        r.admittance = {1e-6, static_cast<double>(static_cast<float>(w)) * c};
        r.admittanceSlope = {0, static_cast<double>(static_cast<float>(w)) * -2e-10};
        r.measVoltage = -0.5f;
        r.etchCurrent = 1.0f + static_cast<float>(i);
        bytes += recordBytes(r);
    }
    return bytes;
}

inline std::string v4File() {
    std::string bytes = v4Header("GaAs", 0, 0.2, 0.15);
    for (int i = 0; i < 4; ++i) {
        V4Record r;
        r.etchCharge = 1000000u * static_cast<std::uint32_t>(i + 1);
        r.omega = 2e4f;
        r.modulationVoltage = 0.1f;
        r.admittance = {1e-6f, 2e-5f};
        r.admittanceLow = {1e-6f, 2.1e-5f};
        r.admittanceHigh = {1e-6f, 1.9e-5f};
        r.seriesResistance = 40.0f;
        bytes += recordBytes(r);
    }
    return bytes;
}

struct Window {
    std::filesystem::path dir;
    RecordingSink sink;
    std::unique_ptr<CReprocessApp> app;
    // What the current dialog runner does; the default cancels.
    std::function<int(QDialog&)> onDialog = [](QDialog&) { return int(QDialog::Rejected); };

    // freshSettings: the window starts as on a first run, with nothing remembered.
    explicit Window(const std::string& ini = standardIni(), bool writeIni = true, bool freshSettings = true)
        : dir(freshDir()) {
        qtApp();
        if (freshSettings) userSettings()->clear();
        if (writeIni) write("Halvenor.ini", ini);
        app = std::make_unique<CReprocessApp>(dir.string(), &sink);
        frame().setDialogRunner([this](QDialog& d) { return onDialog(d); });
    }

    CMainFrame& frame() { return app->frame(); }
    ProfileSession& session() { return app->session(); }

    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    bool open(const std::string& name, const std::string& bytes) { return frame().openRawFile(write(name, bytes)); }

    // Shows every menu once, as the user opening them would, and reads the item.
    bool enabledInMenu(int id) {
        for (QMenu* menu : frame().menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
        return frame().commandAction(id)->isEnabled();
    }

    // Picks a menu item as the user does: the menus are shown, then the item chosen.
    bool choose(int id) {
        if (!enabledInMenu(id)) return false;
        frame().commandAction(id)->trigger();
        return true;
    }

    // Runs a command with a runner for the dialog it opens; the dialog is given back
    // through the runner only, so the test looks at it there.
    template <typename Dialog>
    int withDialog(int command, const std::function<int(Dialog&)>& drive) {
        int seen = 0;
        onDialog = [&](QDialog& d) {
            auto* dialog = qobject_cast<Dialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            ++seen;
            return drive(*dialog);
        };
        frame().runCommand(command);
        onDialog = [](QDialog&) { return int(QDialog::Rejected); };
        return seen;
    }
};

} // namespace tarvonel::test
