#pragma once
// Failures of the core shown as message boxes over the main window.

#include <QPointer>
#include <QWidget>

#include "data/MessageSink.h"

namespace tarvonel {

class QtMessageSink : public MessageSink {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    // An empty caption shows the application's name, as a box without a caption of
    // its own does.
    void show(const std::string& text, const std::string& caption, MessageIcon icon) override;
    // Save is the default button; Escape is Cancel.
    SaveAnswer askToSave(const std::string& text, const std::string& caption, MessageIcon icon) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace tarvonel
