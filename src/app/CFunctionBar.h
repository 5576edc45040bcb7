#pragma once
// The bar at the bottom of the main window: the five mouse-function buttons, the
// cursor coordinates and the current region and point.

#include <QToolBar>
#include <array>
#include <string>

#include "app/MouseFunction.h"
#include "data/DataSet.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace tarvonel {

// The depth and N of a point for the bar, Windows-1252: "0.512 \xB5m  -1.02e17";
// "hidden" for a hidden point, empty without one.
std::string pointValuesText(const ProfilePoint* point);

class CFunctionBar : public QToolBar {
    Q_OBJECT
public:
    explicit CFunctionBar(QWidget* parent = nullptr);

    // Presses the button of f and releases the others, as a radio group does.
    void checkFunction(MouseFunction f);
    MouseFunction checkedFunction() const;
    QAbstractButton* functionButton(MouseFunction f) const;

    // Texts are Windows-1252 bytes ("X= 1.234 \xB5m").
    void setCursorReadouts(const std::string& depth, const std::string& first, const std::string& second);
    void setRegionReadout(int region);
    void setPointReadout(int point);
    void setPointValues(const std::string& text);

    QLabel* cursorReadout(int index) const { return cursor_[static_cast<std::size_t>(index)]; }
    QLabel* regionReadout() const { return region_; }
    QLabel* pointReadout() const { return point_; }
    QLabel* pointValuesReadout() const { return values_; }

signals:
    // A button was clicked: the command 1010 + function.
    void functionCommand(int commandId);

private:
    QButtonGroup* group_;
    std::array<QLabel*, 3> cursor_{};
    QLabel* region_;
    QLabel* point_;
    QLabel* values_;
};

} // namespace tarvonel
