#pragma once

#include <QDialog>

class QTextBrowser;

namespace tarvonel {

// Help > Instructions: the program's help page, bundled with it, in a window of its own
// that stays open beside the main window.
class CHelpWnd : public QDialog {
    Q_OBJECT
public:
    explicit CHelpWnd(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return browser_; }
    // Back to the first page.
    void showIndex();

private:
    QTextBrowser* browser_;
};

} // namespace tarvonel
