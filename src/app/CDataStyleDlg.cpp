/*
 * Implements the Data Style dialog and its four kinds of control. Each control holds a reference
 * to the dialog and reports a click through selectClass, setShape, setColor or changeSize. Those
 * methods write into whichever PointStyle is selected, nStyle_ or pStyle_, and then repaint that
 * class's sample. The samples paint through pointers to the same records, so they always show the
 * current values. The pickers turn pixel positions into a shape number or a colour index using
 * 18-pixel cells.
 */
#include "app/CDataStyleDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/QtCanvas.h"

namespace tarvonel {

// Entry 2k fills the top cell of picker column k and entry 2k + 1 the cell below it. So red (index
// 4) sits above the darker red (index 5) in the third column.
const std::array<ColorRef, 16> kLineColors = {
    rgb(255, 255, 255), rgb(0, 0, 0),     rgb(192, 192, 192), rgb(128, 128, 128),
    rgb(255, 0, 0),     rgb(192, 0, 0),   rgb(0, 255, 0),     rgb(0, 192, 0),
    rgb(0, 0, 255),     rgb(0, 0, 192),   rgb(255, 255, 0),   rgb(192, 192, 0),
    rgb(0, 255, 255),   rgb(0, 192, 192), rgb(255, 0, 255),   rgb(192, 0, 192),
};

// Laid out like kLineColors, but here each column puts a lighter tint above the full colour.
const std::array<ColorRef, 16> kFillColors = {
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(192, 192, 192), rgb(128, 128, 128),
    rgb(255, 128, 128), rgb(255, 0, 0),     rgb(128, 255, 128), rgb(0, 255, 0),
    rgb(128, 128, 255), rgb(0, 0, 255),     rgb(255, 255, 128), rgb(255, 255, 0),
    rgb(128, 255, 255), rgb(0, 255, 255),   rgb(255, 128, 255), rgb(255, 0, 255),
};

namespace {
constexpr int kScreenTick = 4;  // markers at their size in pixels
constexpr int kShapeCount = 8;
constexpr int kMinSize = 1;
// The size range that changeSize clamps to.
constexpr int kMaxSize = 8;
} // namespace

CStyleSample::CStyleSample(int id, CDataStyleDlg& dialog, QWidget* parent)
    : QWidget(parent), id_(id), dialog_(dialog) {
    // 19 x 19 pixels puts a centre pixel at (9, 9), where the marker is drawn inside the selection
    // frame.
    setFixedSize(19, 19);
}

void CStyleSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtCanvas dc(painter);
    if (id_ == dialog_.selectedClass()) {
        // The frame marks the class being edited.
        dc.setPen(kBlack, 1);
        dc.setBrush(kWhite);
        dc.rectangle(0, 0, 19, 19);
    }
    // Without a style record, only the frame is painted, and only when this class is selected.
    if (!style_) return;
    dc.setPen(style_->lineColor, 1);
    dc.setBrush(style_->fillColor);
    drawMarker(dc, 9, 9, style_->size, style_->shape, kScreenTick);
}

void CStyleSample::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dialog_.selectClass(id_);
}

CShapePicker::CShapePicker(CDataStyleDlg& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setFixedSize(144, 18);
}

void CShapePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtCanvas dc(painter);
    dc.setPen(kBlack, 1);
    dc.setBrush(kWhite);
    // Shape k is drawn at the centre of cell k - 1, x = 9 + 18 (k - 1), at size 5 in black on
    // white, whatever the current style.
    for (int k = 1; k <= kShapeCount; ++k) drawMarker(dc, 9 + 18 * (k - 1), 9, 5, k, kScreenTick);
}

void CShapePicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x();
    // For example, x = 40 lies in cell 2 and picks shape 3. setShape ignores any number outside 1
    // to 8.
    if (x >= 0 && x < width()) dialog_.setShape(shapeAt(x));
}

CColorPicker::CColorPicker(int id, CDataStyleDlg& dialog, QWidget* parent)
    : QWidget(parent), id_(id), dialog_(dialog) {
    setFixedSize(144, 20);
}

void CColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtCanvas dc(painter);
    const auto& colors = id_ == kLineColorPicker ? kLineColors : kFillColors;
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < 2; ++r)
            dc.fillRect({18 * k, 10 * r, 18 * k + 18, 10 * r + 10}, colors[static_cast<std::size_t>(2 * k + r)]);
}

void CColorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    // Example: (40, 15) gives 15 / 10 + 2 * (40 / 18) = 1 + 4 = 5, the lower cell of the third
    // column.
    if (rect().contains(p)) dialog_.setColor(id_, indexAt(p.x(), p.y()));
}

CSizeArrows::CSizeArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    setFocusPolicy(Qt::StrongFocus);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // The arrows never take the focus themselves, so the keys reach keyPressEvent only when
        // this widget holds it. Auto-repeat keeps emitting while an arrow is held down.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 12);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(up_);
    column->addWidget(down_);
    // Up sends -1 and down sends +1; changeSize treats -1 as larger.
    connect(up_, &QToolButton::clicked, this, [this] { emit delta(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit delta(1); });
}

void CSizeArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        emit delta(-1);
    else if (event->key() == Qt::Key_Down)
        emit delta(1);
    else
        QWidget::keyPressEvent(event);
}

// Starts with the n class selected, which matches the default of selectedClass_.
CDataStyleDlg::CDataStyleDlg(PointStyle& nStyle, PointStyle& pStyle, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      nStyle_(nStyle),
      pStyle_(pStyle),
      selectedStyle_(&nStyle) {
    setWindowTitle(QStringLiteral("Data Style"));
    auto* layout = new QVBoxLayout(this);

    auto* styleGroup = new QGroupBox(QStringLiteral("Style"), this);
    auto* styleRow = new QHBoxLayout(styleGroup);
    sampleN_ = new CStyleSample(kSampleN, *this, styleGroup);
    sampleP_ = new CStyleSample(kSampleP, *this, styleGroup);
    sampleN_->setStyle(&nStyle_);
    sampleP_->setStyle(&pStyle_);
    styleRow->addWidget(new QLabel(QStringLiteral("n"), styleGroup));
    styleRow->addWidget(sampleN_);
    styleRow->addSpacing(12);
    styleRow->addWidget(new QLabel(QStringLiteral("p"), styleGroup));
    styleRow->addWidget(sampleP_);
    styleRow->addStretch(1);
    layout->addWidget(styleGroup);

    shapes_ = new CShapePicker(*this, this);
    lineColors_ = new CColorPicker(kLineColorPicker, *this, this);
    fillColors_ = new CColorPicker(kFillColorPicker, *this, this);
    layout->addWidget(new QLabel(QStringLiteral("Shape Selection"), this));
    layout->addWidget(shapes_);
    layout->addWidget(new QLabel(QStringLiteral("Line Color"), this));
    layout->addWidget(lineColors_);
    layout->addWidget(new QLabel(QStringLiteral("Fill Color"), this));
    layout->addWidget(fillColors_);

    auto* bottom = new QHBoxLayout;
    size_ = new CSizeArrows(this);
    bottom->addWidget(new QLabel(QStringLiteral("Change Size"), this));
    bottom->addWidget(size_);
    bottom->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(size_, &CSizeArrows::delta, this, &CDataStyleDlg::changeSize);
}

void CDataStyleDlg::selectClass(int id) {
    // Reselecting the same class does nothing. Otherwise both samples repaint, because one loses
    // the frame and the other gains it.
    if (id == selectedClass_) return;
    selectedClass_ = id;
    selectedStyle_ = id == kSampleN ? &nStyle_ : &pStyle_;
    sampleN_->update();
    sampleP_->update();
}

void CDataStyleDlg::setShape(int shape) {
    if (shape < 1 || shape > kShapeCount) return;
    selectedStyle_->shape = shape;
    sample(selectedClass_)->update();
}

void CDataStyleDlg::setColor(int pickerId, int index) {
    // An index outside the 16 table entries is ignored. A picker id that is neither picker changes
    // nothing but still repaints the sample.
    if (index < 0 || index >= 16) return;
    if (pickerId == kFillColorPicker)
        selectedStyle_->fillColor = kFillColors[static_cast<std::size_t>(index)];
    else if (pickerId == kLineColorPicker)
        selectedStyle_->lineColor = kLineColors[static_cast<std::size_t>(index)];
    sample(selectedClass_)->update();
}

void CDataStyleDlg::changeSize(int delta) {
    PointStyle& s = *selectedStyle_;
    // Zero or negative values (up arrow, Up key) enlarge the marker and positive values shrink it,
    // within 1 to 8. At size 8 the up arrow leaves it at 8.
    if (delta <= 0) {
        if (s.size < kMaxSize) ++s.size;
    } else {
        if (s.size > kMinSize) --s.size;
    }
    sample(selectedClass_)->update();
}

} // namespace tarvonel
