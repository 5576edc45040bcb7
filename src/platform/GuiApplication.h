#pragma once

class QGuiApplication;

namespace tarvonel {

// The running QGuiApplication, or one created on the "offscreen" platform when there
// is none yet, so fonts and painting work with no display at all. Null when a
// non-GUI QCoreApplication already runs, which cannot be replaced.
QGuiApplication* ensureGuiApplication();

} // namespace tarvonel
