#pragma once
// "Data Style": the marker styles of n- and p-type points. Every click goes straight
// into the shared PointStyle records; there is no undo, and however the dialog is
// closed the graph is repainted with the changes.

#include <QDialog>
#include <array>

#include "graph/PointStyle.h"

class QToolButton;

namespace tarvonel {

class CDataStyleDlg;

constexpr int kSampleN = 1030;
constexpr int kSampleP = 1031;
constexpr int kShapePicker = 1027;
constexpr int kLineColorPicker = 1028;
constexpr int kFillColorPicker = 1029;

extern const std::array<ColorRef, 16> kLineColors;
extern const std::array<ColorRef, 16> kFillColors;

// One point class's marker; a click selects the class for editing.
class CStyleSample : public QWidget {
    Q_OBJECT
public:
    CStyleSample(int id, CDataStyleDlg& dialog, QWidget* parent);
    void setStyle(const PointStyle* style) { style_ = style; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int id_;
    CDataStyleDlg& dialog_;
    const PointStyle* style_ = nullptr;
};

// The eight shapes in a row of 18-pixel cells.
class CShapePicker : public QWidget {
    Q_OBJECT
public:
    CShapePicker(CDataStyleDlg& dialog, QWidget* parent);
    // The shape under a point of the control.
    static int shapeAt(int x) { return x / 18 + 1; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CDataStyleDlg& dialog_;
};

// Sixteen colours in two rows of 18 x 10 cells: even entries on top, odd below.
class CColorPicker : public QWidget {
    Q_OBJECT
public:
    CColorPicker(int id, CDataStyleDlg& dialog, QWidget* parent);
    static int indexAt(int x, int y) { return y / 10 + 2 * (x / 18); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int id_;
    CDataStyleDlg& dialog_;
};

// "Change Size": an up and a down arrow; the Up and Down keys work when it has the focus.
class CSizeArrows : public QWidget {
    Q_OBJECT
public:
    explicit CSizeArrows(QWidget* parent);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    // Negative or zero for the up arrow, positive for the down arrow.
    void delta(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

class CDataStyleDlg : public QDialog {
    Q_OBJECT
public:
    CDataStyleDlg(PointStyle& nStyle, PointStyle& pStyle, QWidget* parent = nullptr);

    int selectedClass() const { return selectedClass_; }
    PointStyle& selectedStyle() { return *selectedStyle_; }

    // What the controls ask for.
    void selectClass(int id);
    void setShape(int shape);
    void setColor(int pickerId, int index);
    void changeSize(int delta);

    CStyleSample* sample(int id) const { return id == kSampleN ? sampleN_ : sampleP_; }
    CShapePicker* shapePicker() const { return shapes_; }
    CColorPicker* colorPicker(int id) const { return id == kLineColorPicker ? lineColors_ : fillColors_; }
    CSizeArrows* sizeArrows() const { return size_; }

private:
    PointStyle& nStyle_;
    PointStyle& pStyle_;
    int selectedClass_ = kSampleN;
    PointStyle* selectedStyle_;
    CStyleSample* sampleN_;
    CStyleSample* sampleP_;
    CShapePicker* shapes_;
    CColorPicker* lineColors_;
    CColorPicker* fillColors_;
    CSizeArrows* size_;
};

} // namespace tarvonel
