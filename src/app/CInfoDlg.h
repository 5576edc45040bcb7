#pragma once
// A read-only text the user can select and copy: the header of the open file
// (File > Information), and later the values of one point.

#include <QDialog>

class QPlainTextEdit;

namespace tarvonel {

class CInfoDlg : public QDialog {
    Q_OBJECT
public:
    CInfoDlg(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return text_; }

private:
    QPlainTextEdit* text_;
};

} // namespace tarvonel
