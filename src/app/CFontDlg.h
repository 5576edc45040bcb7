#pragma once
// The font of the graph: a scalable face, its style and a size of 6 to 20 points.
// No colour, underline or strike-out, and no choice of script.

#include <QDialog>

#include "graph/Canvas.h"

class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace tarvonel {

constexpr double kMinFontPoints = 6;
constexpr double kMaxFontPoints = 20;

// Screen pixels per point: the graph's font heights are in pixels of a 96-dpi screen.
double pointsOfHeight(int height);
int heightOfPoints(double points);

class CFontDlg : public QDialog {
    Q_OBJECT
public:
    // font is written only when the dialog ends with OK.
    CFontDlg(LogFont& font, QWidget* parent = nullptr);

    QFontComboBox* family() const { return family_; }
    QComboBox* style() const { return style_; }
    QDoubleSpinBox* size() const { return size_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* sample() const { return sample_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    void accept() override;

private:
    void updateSample();

    LogFont& font_;
    QFontComboBox* family_;
    QComboBox* style_;
    QDoubleSpinBox* size_;
    QLabel* sample_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace tarvonel
