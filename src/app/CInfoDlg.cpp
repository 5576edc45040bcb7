/*
 * Builds a dialog with a read-only text box above a row that holds a copy hint and a default Close
 * button. The text can be selected with the mouse or the keyboard, and the button accepts the
 * dialog.
 */
#include "app/CInfoDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvonel {

CInfoDlg::CInfoDlg(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(text);
    // The box asks for room for about 60 average characters by 12 lines in its own font, however
    // short the text.
    text_->setMinimumSize(text_->fontMetrics().averageCharWidth() * 60, text_->fontMetrics().lineSpacing() * 12);
    layout->addWidget(text_);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Copy selected text to clipboard using ctrl-c"), this));
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
}

} // namespace tarvonel
