#include "app/QtMessageSink.h"

#include <QMessageBox>

#include "app/AppText.h"

namespace tarvonel {

void QtMessageSink::show(const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: qicon = QMessageBox::NoIcon; break;
    case MessageIcon::Error: qicon = QMessageBox::Critical; break;
    case MessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case MessageIcon::Information: qicon = QMessageBox::Information; break;
    }
    const QString title = caption.empty() ? applicationName() : displayText(caption);
    QMessageBox box(qicon, title, displayText(text), QMessageBox::Ok, owner_.data());
    // Texts come from files and paths: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tarvonel
