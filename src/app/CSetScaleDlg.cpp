/*
 * Edits the left axis range and the total depth of a GraphView in place. The constructor fills the
 * fields from the view. accept writes back only after every field has passed its check, so a
 * refused field leaves the view as it was.
 */
#include "app/CSetScaleDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "app/DialogInput.h"
#include "data/NumberFormat.h"
#include "graph/GraphView.h"
#include "processing/RegionBarModel.h"

namespace tarvonel {

CSetScaleDlg::CSetScaleDlg(GraphView& view, QWidget* parent)
    : QDialog(parent), beep([] { QApplication::beep(); }), view_(view), logN_(isLogNMode(view.plotMode)) {
    setWindowTitle(QStringLiteral("Set Scale"));
    auto* layout = new QVBoxLayout(this);

    auto* leftGroup = new QGroupBox(QStringLiteral("Left Scale"), this);
    auto* leftLayout = new QVBoxLayout(leftGroup);
    upper_ = new QLineEdit(leftGroup);
    lower_ = new QLineEdit(leftGroup);
    leftLayout->addWidget(upper_);
    leftLayout->addWidget(lower_);
    layout->addWidget(leftGroup);

    auto* depthGroup = new QGroupBox(QStringLiteral("Total Depth"), this);
    auto* depthLayout = new QVBoxLayout(depthGroup);
    depth_ = new QLineEdit(depthGroup);
    depthLayout->addWidget(depth_);
    layout->addWidget(depthGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetScaleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetScaleDlg::reject);
    layout->addWidget(buttons);

    // The depth is shown with two decimals, for example 12.50.
    depth_->setText(QString::fromStdString(formatFixed(view_.depthAxis.max, 2)));
    if (logN_) {
        upper_->setText(QString::number(view_.concentrationAxis.maxExponent));
        lower_->setText(QString::number(view_.concentrationAxis.minExponent));
    } else {
        // Outside the log-N modes the left axis is used as a LinearAxis.
        const auto* left = static_cast<const LinearAxis*>(view_.leftAxis);
        upper_->setText(QString::fromStdString(formatFixed(left->max, 1)));
        lower_->setText(QString::fromStdString(formatFixed(left->min, 1)));
    }
    upper_->setFocus();
}

void CSetScaleDlg::refuse(QLineEdit* field) {
    // An empty beep function is skipped, so a refusal then only moves the focus and selects the
    // text.
    if (beep) beep();
    field->setFocus();
    field->selectAll();
}

void CSetScaleDlg::accept() {
    const double depth = leadingNumber(toCp1252(depth_->text()), 7);
    // The negated test also refuses NaN. For example, 0.05 is refused, while 0.1 and 100 pass.
    if (!(depth >= 0.1 && depth <= 100)) return refuse(depth_);

    if (logN_) {
        const auto upper = dialogInteger(toCp1252(upper_->text()), true);
        // An upper exponent of at most 22 passes. The lower exponent must be at least 12 and
        // strictly below it: 12 and 22 pass, 15 and 15 are refused.
        if (!upper || *upper > 22) return refuse(upper_);
        const auto lower = dialogInteger(toCp1252(lower_->text()), true);
        if (!lower || *lower < 12 || *lower >= *upper) return refuse(lower_);
        // Both exponents are written only after both checks have passed, so refusing the lower one
        // leaves the upper one untouched.
        view_.concentrationAxis.minExponent = static_cast<std::int32_t>(*lower);
        view_.concentrationAxis.maxExponent = static_cast<std::int32_t>(*upper);
    } else {
        const auto upper = leadingDouble(toCp1252(upper_->text()), 11);
        if (!upper) return refuse(upper_);
        const auto lower = leadingDouble(toCp1252(lower_->text()), 11);
        if (!lower) return refuse(lower_);
        // Either order: a lower bound above the upper one turns the axis round.
        auto* left = static_cast<LinearAxis*>(view_.leftAxis);
        left->min = *lower;
        left->max = *upper;
    }
    // The depth axis always starts at zero, whatever the mode.
    view_.depthAxis.min = 0;
    view_.depthAxis.max = depth;
    QDialog::accept();
}

} // namespace tarvonel
