#pragma once
// "Set Scale": the range of the left axis and the total depth. A refused field beeps,
// takes the focus and keeps the dialog open with nothing changed.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace tarvonel {

class GraphView;

class CSetScaleDlg : public QDialog {
    Q_OBJECT
public:
    CSetScaleDlg(GraphView& view, QWidget* parent = nullptr);

    QLineEdit* upperEdit() const { return upper_; }
    QLineEdit* lowerEdit() const { return lower_; }
    QLineEdit* depthEdit() const { return depth_; }
    QPushButton* okButton() const { return ok_; }

    // The sound of a refused field; the tests count it.
    std::function<void()> beep;

public slots:
    void accept() override;

private:
    void refuse(QLineEdit* field);

    GraphView& view_;
    bool logN_;
    QLineEdit* upper_;
    QLineEdit* lower_;
    QLineEdit* depth_;
    QPushButton* ok_;
};

} // namespace tarvonel
