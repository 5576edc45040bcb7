/*
 * Builds the run's session and main frame, then gives the app's own message boxes the frame as
 * owner. Messages go to the given sink or else to those boxes. The help window is created on first
 * use and removed before the frame.
 */
#include "app/CReprocessApp.h"

#include "app/CAboutDlg.h"
#include "app/CHelpWnd.h"
#include "app/CMainFrame.h"
#include "data/Messages.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

std::string iniPathIn(const std::string& directory) {
    if (!directory.empty() && directory.back() == '/') return directory + kIniFileName;
    return directory + "/" + kIniFileName;
}

CReprocessApp::CReprocessApp(const std::string& startDirectory, MessageSink* sink) {
    MessageSink& messages = sink ? *sink : static_cast<MessageSink&>(boxes_);
    session_ = std::make_unique<ProfileSession>(iniPathIn(startDirectory), messages);
    frame_ = std::make_unique<CMainFrame>(*this, *session_, startDirectory);
    // The frame exists only from the line above, so the boxes can be given their owner only after
    // both objects are built.
    boxes_.setOwner(frame_.get());
}

CReprocessApp::~CReprocessApp() {
    // A QPointer reads null once its window has been destroyed, and deleting null does nothing.
    // The help window goes before the frame it is parented to.
    delete help_.data();
    frame_.reset();
}

CHelpWnd* CReprocessApp::helpWindow() const { return help_.data(); }

void CReprocessApp::showAbout() {
    CAboutDlg dialog(frame_.get());
    frame_->runDialog(dialog);
}

void CReprocessApp::showInstructions() {
    // The window is created once; later calls reuse it and bring it to the front.
    if (!help_) help_ = new CHelpWnd(frame_.get());
    help_->showIndex();
    help_->show();
    help_->raise();
    help_->activateWindow();
}

} // namespace tarvonel
