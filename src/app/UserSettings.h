#pragma once
// What the window remembers between runs (recent files, the last folder, its place on
// the screen): the user's own settings file, ~/.config/Tarvonel/Tarvonel.conf on
// Linux. Halvenor.ini stays read only and holds none of it.

#include <QSettings>
#include <memory>

namespace tarvonel {

inline std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvonel"),
                                       QStringLiteral("Tarvonel"));
}

namespace settingsKey {
inline const QString kRecentFiles = QStringLiteral("recentFiles");
inline const QString kLastFolder = QStringLiteral("lastFolder");
inline const QString kGeometry = QStringLiteral("window/geometry");
// Save As also writes NAME.recipe.json beside the result; on unless turned off.
inline const QString kSaveRecipeBeside = QStringLiteral("saveRecipeBeside");
// Save Recipe writes region ends as depths.
inline const QString kRecipeEndsAsDepths = QStringLiteral("recipe/endsAsDepths");
inline const QString kRegionsPanel = QStringLiteral("window/regionsPanel");
} // namespace settingsKey

// File > recent files keeps this many.
constexpr int kRecentFileCount = 8;

} // namespace tarvonel
