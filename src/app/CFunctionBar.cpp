#include "app/CFunctionBar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/AppText.h"
#include "app/Commands.h"
#include "app/Resources.h"
#include "data/NumberFormat.h"

namespace tarvonel {

namespace {

// A readout wide enough for its widest text, frame and a character of air included.
QLabel* makeReadout(QWidget* parent, const QString& widest) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    const QFontMetrics fm = label->fontMetrics();
    label->setMinimumWidth(fm.horizontalAdvance(widest) + 2 * label->frameWidth() + fm.averageCharWidth());
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The largest point number a file can have: its record count is a 32-bit signed number.
const QString kWidestPoint = QString::number(std::numeric_limits<std::int32_t>::max());

// Three significant digits and a bare exponent: "-1.02e17". Built from fixed-format
// pieces, since the toolkit's locale would turn a printf decimal point into a comma.
std::string shortScientific(double value) {
    if (const char* text = nonFiniteText(value)) return text;
    if (value == 0) return "0";
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::string mantissa = formatFixed(value / std::pow(10.0, exponent), 2);
    if (mantissa == "10.00" || mantissa == "-10.00") {  // 9.996 rounds up to the next decade
        ++exponent;
        mantissa = formatFixed(value / std::pow(10.0, exponent), 2);
    }
    return mantissa + "e" + std::to_string(exponent);
}

} // namespace

std::string pointValuesText(const ProfilePoint* point) {
    if (!point) return {};
    if (isHidden(*point)) return "hidden";
    const char* depth = nonFiniteText(point->depth);
    return (depth ? std::string(depth) : formatFixed(point->depth, 3)) + " \xB5m  " + shortScientific(point->concentration);
}

// Three groups in two rows, tools with region and point above, the cursor below: at
// the window's minimum width all of them are there, and the tool bar never has anything
// to put behind its extension button.
CFunctionBar::CFunctionBar(QWidget* parent)
    : QToolBar(QStringLiteral("Mouse Functions"), parent), group_(new QButtonGroup(this)) {
    setMovable(false);
    setFloatable(false);
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    auto group = [body](QHBoxLayout* line) {
        auto* box = new QWidget(body);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 1, 10, 1);
        line->addWidget(box);
        return std::pair{box, row};
    };

    auto [tools, toolRow] = group(top);
    toolRow->addWidget(new QLabel(QStringLiteral("Mouse Functions"), tools));
    for (int k = 0; k < kMouseFunctionCount; ++k) {
        auto* button = new QToolButton(tools);
        button->setCheckable(true);
        button->setIcon(toolIcon(static_cast<MouseFunction>(k)));
        button->setIconSize(QSize(16, 16));
        const Command* c = findCommand(cmd::FunctionFirst + k);
        button->setToolTip(QString::fromLatin1(c ? c->text : ""));
        button->setObjectName(QStringLiteral("function%1").arg(cmd::FunctionFirst + k));
        group_->addButton(button, k);
        toolRow->addWidget(button);
    }
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int k) { emit functionCommand(cmd::FunctionFirst + k); });

    auto [place, placeRow] = group(top);
    placeRow->addWidget(new QLabel(QStringLiteral("Region"), place));
    region_ = makeReadout(place, QStringLiteral("99999"));
    placeRow->addWidget(region_);
    placeRow->addWidget(new QLabel(QStringLiteral("Point"), place));
    point_ = makeReadout(place, kWidestPoint);
    placeRow->addWidget(point_);
    top->addStretch(1);

    auto [cursor, cursorRow] = group(bottom);
    cursorRow->addWidget(new QLabel(QStringLiteral("Cursor Coordinates"), cursor));
    for (QLabel*& readout : cursor_) {
        readout = makeReadout(cursor, QStringLiteral("X= 99.999 \u00B5m"));
        cursorRow->addWidget(readout);
    }
    // Depth and N of the current point, so the arrow keys find a point without Point
    // Information; below its number, where the window's minimum width leaves room.
    auto [values, valuesRow] = group(bottom);
    values_ = makeReadout(values, QStringLiteral("-000.000 \u00B5m  -0.00e-00"));
    values_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    valuesRow->addWidget(values_);
    bottom->addStretch(1);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(body);

    checkFunction(MouseFunction::NoFunction);
}

void CFunctionBar::checkFunction(MouseFunction f) {
    if (QAbstractButton* b = group_->button(static_cast<int>(f))) b->setChecked(true);
}

MouseFunction CFunctionBar::checkedFunction() const {
    return static_cast<MouseFunction>(group_->checkedId());
}

QAbstractButton* CFunctionBar::functionButton(MouseFunction f) const { return group_->button(static_cast<int>(f)); }

void CFunctionBar::setCursorReadouts(const std::string& depth, const std::string& first, const std::string& second) {
    cursor_[0]->setText(displayText(depth));
    cursor_[1]->setText(displayText(first));
    cursor_[2]->setText(displayText(second));
}

void CFunctionBar::setRegionReadout(int region) { region_->setText(QString::number(region)); }

void CFunctionBar::setPointReadout(int point) { point_->setText(QString::number(point)); }

void CFunctionBar::setPointValues(const std::string& text) { values_->setText(displayText(text)); }

} // namespace tarvonel
