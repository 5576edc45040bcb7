#include "app/CGraphWnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>

#include "platform/QtCanvas.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

CGraphWnd::CGraphWnd(ProfileSession& session, QWidget* parent)
    : QWidget(parent), session_(session), view_(session.data, session.state) {
    view_.setHost(this);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The backing image covers every pixel, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGraphWnd::invalidate() {
    dirty_ = true;
    update();
}

void CGraphWnd::plotModeChanged(PlotMode mode) { emit plotModeSelected(static_cast<int>(mode)); }

void CGraphWnd::selectPlotMode(PlotMode mode) {
    // The plot values come from the records; with no stream open there are none to read.
    view_.selectPlotMode(mode, session_.rawFile.isOpen() ? &session_.rawFile : nullptr);
}

void CGraphWnd::toggleGridlines() {
    view_.gridlines = !view_.gridlines;
    invalidate();
}

void CGraphWnd::setProfileView(ProfileView& frame) {
    editor_ = std::make_unique<GraphEditor>(view_, frame, session_.sink());
}

void CGraphWnd::deleteComments() { view_.DeleteComments(); }

void CGraphWnd::copyToClipboard() { QGuiApplication::clipboard()->setImage(picture()); }

const QImage& CGraphWnd::picture() {
    const qreal dpr = devicePixelRatioF();
    if (dirty_ || backing_.size() != (QSizeF(size()) * dpr).toSize()) repaintBacking();
    return backing_;
}

void CGraphWnd::repaintBacking() {
    dirty_ = false;
    const QSize logical = size();
    if (logical.isEmpty()) {
        backing_ = QImage();
        return;
    }
    // Drawn in logical pixels on an image of the screen's resolution: text and lines
    // stay sharp on a high-DPI screen and the graph keeps its proportions.
    const qreal dpr = devicePixelRatioF();
    const QSize physical = (QSizeF(logical) * dpr).toSize();
    if (backing_.size() != physical || backing_.devicePixelRatio() != dpr) {
        backing_ = QImage(physical, QImage::Format_RGB32);
        backing_.setDevicePixelRatio(dpr);
    }
    QPainter painter(&backing_);
    QtCanvas canvas(painter);
    view_.paint(canvas, Rect{0, 0, logical.width(), logical.height()});
    canvas.flush();
}

void CGraphWnd::paintEvent(QPaintEvent*) {
    const QImage& image = picture();
    QPainter painter(this);
    if (image.isNull()) return;
    painter.drawImage(QPoint(0, 0), image);
}

void CGraphWnd::resizeEvent(QResizeEvent* event) {
    // Every size change lays the graph out anew.
    dirty_ = true;
    QWidget::resizeEvent(event);
}

void CGraphWnd::drawOnPicture(const std::function<void(Canvas&)>& draw) {
    picture();
    if (backing_.isNull()) {
        // Nothing on screen to mark; the state changes all the same.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        QtCanvas canvas(painter);
        draw(canvas);
        return;
    }
    QPainter painter(&backing_);
    QtCanvas canvas(painter);
    draw(canvas);
    canvas.flush();
    update();
}

void CGraphWnd::previousPoint() {
    if (editor_) drawOnPicture([this](Canvas& dc) { editor_->PreviousPoint(dc); });
}

void CGraphWnd::nextPoint() {
    if (editor_) drawOnPicture([this](Canvas& dc) { editor_->NextPoint(dc); });
}

} // namespace tarvonel
