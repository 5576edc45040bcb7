#include "app/CFunctionBar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "app/AppText.h"
#include "app/Commands.h"
#include "app/Resources.h"

namespace tarvonel {

namespace {

QLabel* makeReadout(QWidget* parent, int minimumChars) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * minimumChars);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CFunctionBar::CFunctionBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);

    row->addWidget(new QLabel(QStringLiteral("Mouse Functions"), this));
    for (int k = 0; k < kMouseFunctionCount; ++k) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIcon(toolIcon(static_cast<MouseFunction>(k)));
        button->setIconSize(QSize(16, 16));
        const Command* c = findCommand(cmd::FunctionFirst + k);
        button->setToolTip(QString::fromLatin1(c ? c->text : ""));
        button->setObjectName(QStringLiteral("function%1").arg(cmd::FunctionFirst + k));
        group_->addButton(button, k);
        row->addWidget(button);
    }
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int k) { emit functionCommand(cmd::FunctionFirst + k); });

    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Cursor Coordinates"), this));
    for (QLabel*& readout : cursor_) {
        readout = makeReadout(this, 16);
        row->addWidget(readout);
    }

    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Region"), this));
    region_ = makeReadout(this, 5);
    row->addWidget(region_);
    row->addWidget(new QLabel(QStringLiteral("Point"), this));
    point_ = makeReadout(this, 7);
    row->addWidget(point_);
    row->addStretch(1);

    checkFunction(MouseFunction::NoFunction);
    setMinimumWidth(minimumSizeHint().width());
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

} // namespace tarvonel
