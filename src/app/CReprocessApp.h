#pragma once
// The application object: the session of the run and the main window, and the two
// commands of the Help menu.

#include <QPointer>
#include <memory>
#include <string>

#include "app/QtMessageSink.h"

namespace tarvonel {

class CHelpWnd;
class CMainFrame;
class ProfileSession;

// Halvenor.ini in a directory, without a doubled separator at the root.
std::string iniPathIn(const std::string& directory);

class CReprocessApp {
public:
    // startDirectory holds Halvenor.ini and is where the file dialogs start. Messages go
    // to sink when given (the tests record them), else to message boxes.
    explicit CReprocessApp(const std::string& startDirectory, MessageSink* sink = nullptr);
    ~CReprocessApp();
    CReprocessApp(const CReprocessApp&) = delete;
    CReprocessApp& operator=(const CReprocessApp&) = delete;

    CMainFrame& frame() { return *frame_; }
    ProfileSession& session() { return *session_; }

    void showAbout();
    void showInstructions();
    CHelpWnd* helpWindow() const;

private:
    QtMessageSink boxes_;
    std::unique_ptr<ProfileSession> session_;
    std::unique_ptr<CMainFrame> frame_;
    QPointer<CHelpWnd> help_;
};

} // namespace tarvonel
