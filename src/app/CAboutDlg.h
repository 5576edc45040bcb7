#pragma once

#include <QDialog>

namespace tarvonel {

// Help > Version: the logo, the name and the version of the program.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace tarvonel
