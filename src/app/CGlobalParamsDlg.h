#pragma once
// "Global Parameters": the description line, the forced etched depth and the
// electrolyte resistance. Stores on OK; the values count from the next Reprocess.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvonel {

struct AppState;
struct RawHeader;

class CGlobalParamsDlg : public QDialog {
    Q_OBJECT
public:
    CGlobalParamsDlg(RawHeader& header, AppState& state, QWidget* parent = nullptr);

    QLineEdit* description() const { return description_; }
    QRadioButton* calculate() const { return calculate_; }
    QRadioButton* forceTo() const { return forceTo_; }
    QLineEdit* forcedDepth() const { return forcedDepth_; }
    QLineEdit* resistance() const { return resistance_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    void accept() override;

private:
    RawHeader& header_;
    AppState& state_;
    QLineEdit* description_;
    QRadioButton* calculate_;
    QRadioButton* forceTo_;
    QLineEdit* forcedDepth_;
    QLineEdit* resistance_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace tarvonel
