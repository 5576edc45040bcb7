/*
 * Edits a LogFont with a family box, a style box and a point-size box, plus a live sample. The
 * pixel height is turned into points on entry and back into pixels on OK, at 96/72 pixels per
 * point. updateSample rebuilds the sample font after every change, and only accept writes to the
 * caller's record.
 */
#include "app/CFontDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/QtCanvas.h"

namespace tarvonel {

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;
enum StyleIndex { Regular, Italic, Bold, BoldItalic };
} // namespace

// Either sign reads the same: -14 and 14 both give 14 / (96 / 72) = 10.5 points.
double pointsOfHeight(int height) { return std::abs(height) / kPixelsPerPoint; }

// Rounds to whole pixels and returns the height negated: 10.5 points gives -lround(14.0) = -14.
int heightOfPoints(double points) { return -static_cast<int>(std::lround(points * kPixelsPerPoint)); }

CFontDlg::CFontDlg(LogFont& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    family_ = new QFontComboBox(this);
    family_->setFontFilters(QFontComboBox::ScalableFonts);
    family_->setCurrentFont(toQFont(font));
    form->addRow(QStringLiteral("&Font:"), family_);

    style_ = new QComboBox(this);
    style_->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                      QStringLiteral("Bold Italic")});
    // Weights of 600 and above count as bold. OK writes back 700 or 400, so no other weight is
    // kept.
    const bool bold = font.weight >= 600;
    style_->setCurrentIndex(bold ? (font.italic ? BoldItalic : Bold) : (font.italic ? Italic : Regular));
    form->addRow(QStringLiteral("Font st&yle:"), style_);

    size_ = new QDoubleSpinBox(this);
    size_->setRange(kMinFontPoints, kMaxFontPoints);
    size_->setDecimals(1);
    size_->setSingleStep(1);
    size_->setSuffix(QStringLiteral(" pt"));
    // A zero height shows 10.5 points. The box keeps one decimal and the 6 to 20 range, so a
    // height of -13 shows 9.8 (from 9.75), and OK turns that back into -lround(13.07) = -13.
    size_->setValue(font.height == 0 ? 10.5 : pointsOfHeight(font.height));
    form->addRow(QStringLiteral("&Size:"), size_);
    layout->addLayout(form);

    sample_ = new QLabel(QStringLiteral("AaBbYyZz 0123456789"), this);
    sample_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(260, 60);
    layout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFontDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFontDlg::reject);
    layout->addWidget(buttons);

    // These are connected only after the initial values are set, so the explicit updateSample call
    // below builds the first sample.
    connect(family_, &QFontComboBox::currentFontChanged, this, &CFontDlg::updateSample);
    connect(style_, &QComboBox::currentIndexChanged, this, &CFontDlg::updateSample);
    connect(size_, &QDoubleSpinBox::valueChanged, this, &CFontDlg::updateSample);
    updateSample();
}

void CFontDlg::updateSample() {
    QFont f = family_->currentFont();
    // QFont needs a positive pixel size, so the negative height is negated.
    f.setPixelSize(-heightOfPoints(size_->value()));
    const int s = style_->currentIndex();
    f.setBold(s == Bold || s == BoldItalic);
    f.setItalic(s == Italic || s == BoldItalic);
    sample_->setFont(f);
    // A set minimum size takes the place of the label's own: it must grow with the
    // font, or a large sample is cut off by a dialog sized for the first one.
    const QFontMetrics fm(f);
    const int frame = 2 * sample_->frameWidth();
    sample_->setMinimumSize(std::max(260, fm.horizontalAdvance(sample_->text()) + frame + 2 * fm.averageCharWidth()),
                            std::max(60, fm.height() + frame + fm.height() / 2));
}

void CFontDlg::accept() {
    const int s = style_->currentIndex();
    font_.face = family_->currentFont().family().toStdString();
    font_.height = heightOfPoints(size_->value());
    font_.weight = (s == Bold || s == BoldItalic) ? 700 : 400;
    // The combo's item order matches StyleIndex, so the index alone decides bold and italic.
    font_.italic = s == Italic || s == BoldItalic;
    QDialog::accept();
}

} // namespace tarvonel
