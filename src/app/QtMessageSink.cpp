/*
 * Shows core messages and the save question as modal Qt message boxes, parented to the owner
 * window while it still exists; both share the icon and title mapping below.
 */
#include "app/QtMessageSink.h"

#include <QMessageBox>

#include "app/AppText.h"

namespace tarvonel {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    // Reached only for a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

QString boxTitle(const std::string& caption) { return caption.empty() ? applicationName() : displayText(caption); }

} // namespace

void QtMessageSink::show(const std::string& text, const std::string& caption, MessageIcon icon) {
    // owner_.data() is null once the owner is destroyed, and the box then has no parent.
    QMessageBox box(boxIcon(icon), boxTitle(caption), displayText(text), QMessageBox::Ok, owner_.data());
    // Texts come from files and paths: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

SaveAnswer QtMessageSink::askToSave(const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), boxTitle(caption), displayText(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner_.data());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    // Escape and the window's close button yield Cancel; any other result also counts as Cancel.
    default: return SaveAnswer::Cancel;
    }
}

} // namespace tarvonel
