/*
 * Edits a measurement's global parameters: the header's description, whether the etched depth is
 * calculated or forced, and the electrolyte resistance. The constructor fills the fields from the
 * given RawHeader and AppState. Only accept writes back, so Cancel leaves both unchanged. Texts
 * pass through displayText on the way in and toCp1252 on the way out, so the stored bytes stay
 * Windows-1252.
 */
#include "app/CGlobalParamsDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/AppText.h"
#include "app/DialogInput.h"
#include "data/AppState.h"
#include "data/RawFile.h"
#include "processing/RegionBarModel.h"

namespace tarvonel {

namespace {
// The longest description kept, counted in Windows-1252 bytes, which is one byte per character.
constexpr int kDescriptionChars = 79;
constexpr int kDepthChars = 7;
} // namespace

CGlobalParamsDlg::CGlobalParamsDlg(RawHeader& header, AppState& state, QWidget* parent)
    : QDialog(parent), header_(header), state_(state) {
    setWindowTitle(QStringLiteral("Global Parameters"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Description"), this));
    description_ = new QLineEdit(this);
    description_->setMaxLength(kDescriptionChars);
    description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() * 50);
    layout->addWidget(description_);

    auto* depthGroup = new QGroupBox(QStringLiteral("Etched Depth (Wr)"), this);
    auto* depthLayout = new QGridLayout(depthGroup);
    calculate_ = new QRadioButton(QStringLiteral("Calculate"), depthGroup);
    forceTo_ = new QRadioButton(QStringLiteral("Force to"), depthGroup);
    forcedDepth_ = new QLineEdit(depthGroup);
    // The field holds what will be read: no more characters than that.
    forcedDepth_->setMaxLength(kDepthChars);
    forcedDepth_->setFixedWidth(forcedDepth_->fontMetrics().averageCharWidth() * 10 + 12);
    depthLayout->addWidget(calculate_, 0, 0);
    depthLayout->addWidget(forceTo_, 1, 0);
    depthLayout->addWidget(forcedDepth_, 1, 1);
    depthLayout->addWidget(new QLabel(QStringLiteral("\u00B5m"), depthGroup), 1, 2);
    depthLayout->setColumnStretch(3, 1);
    layout->addWidget(depthGroup);

    layout->addWidget(new QLabel(QStringLiteral("Electrolyte Resistance (3-term)"), this));
    auto* ohmsRow = new QHBoxLayout;
    resistance_ = new QLineEdit(this);
    resistance_->setFixedWidth(resistance_->fontMetrics().averageCharWidth() * 12 + 12);
    ohmsRow->addWidget(resistance_);
    ohmsRow->addWidget(new QLabel(QStringLiteral("ohms (Pt-Semi)"), this));
    ohmsRow->addStretch(1);
    layout->addLayout(ohmsRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGlobalParamsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGlobalParamsDlg::reject);
    layout->addWidget(buttons);

    // strnlen stops at the array's size, so a description that fills the whole field without a
    // terminating zero is still read only up to its end.
    description_->setText(displayText(std::string(header_.description, strnlen(header_.description, sizeof header_.description))));
    // Version-4 records carry their own series resistance.
    if (state_.version == 4)
        resistance_->setEnabled(false);
    else
        resistance_->setText(QString::fromStdString(unsignedOhms(state_.electrolyteResistance)));
    // With Calculate selected the depth field starts empty.
    if (state_.forceDepth) {
        forcedDepth_->setText(QString::fromStdString(fitNumber(state_.forcedDepth, kDepthChars)));
        forceTo_->setChecked(true);
    } else {
        calculate_->setChecked(true);
    }
}

void CGlobalParamsDlg::accept() {
    state_.forceDepth = forceTo_->isChecked();
    // The depth is read only when Force to is checked. With Calculate, the earlier forcedDepth
    // stays in the state and shows again the next time Force to is in effect.
    if (state_.forceDepth) state_.forcedDepth = leadingNumber(toCp1252(forcedDepth_->text()), kDepthChars);

    // Characters outside the code page arrive here as '?', and the cut at 79 bytes is also a cut
    // at 79 characters.
    const std::string description = toCp1252(description_->text()).substr(0, kDescriptionChars);
    // Clearing the whole array first leaves every byte after the copied text zero.
    std::memset(header_.description, 0, sizeof header_.description);
    std::memcpy(header_.description, description.data(), description.size());

    // For version 4 the field was disabled, and the stored resistance is left as it was.
    if (state_.version != 4) {
        // A text that is not a whole number gives 0, as the field's conversion does.
        const auto ohms = dialogInteger(toCp1252(resistance_->text()), false);
        state_.electrolyteResistance = ohms ? static_cast<double>(*ohms) : 0.0;
    }
    QDialog::accept();
}

} // namespace tarvonel
