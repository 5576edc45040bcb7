#pragma once
// The comment entry box: a one-line edit without a caption, opened where the graph was
// clicked. Enter takes the text, Escape drops it; an empty text counts as dropped.

#include <QDialog>

class QLineEdit;

namespace tarvonel {

class CCommentDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCommentDlg(QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString text() const;

public slots:
    void accept() override;

private:
    QLineEdit* edit_;
};

} // namespace tarvonel
