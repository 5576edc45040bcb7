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

void CGraphWnd::deleteComments() {
    view_.comments.clear();
    invalidate();
}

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

void CGraphWnd::moveHighlight(std::int32_t point) {
    if (!isLogNMode(view_.plotMode)) return;
    if (dirty_ || backing_.isNull()) {
        // The repaint to come draws the highlight on the current point anyway.
        view_.highlightedPoint = point;
        return;
    }
    QPainter painter(&backing_);
    QtCanvas canvas(painter);
    canvas.setRasterMode(RasterMode::NotXor);
    canvas.setPen(kBlack, 1);
    canvas.setNullBrush();
    const DataSet& data = session_.data;
    auto square = [&](std::int32_t i) {
        if (!data.points || i < 0 || i >= data.pointCount) return;
        view_.drawMarker(canvas, data.points[i].screenX, data.points[i].screenY, 5, Square);
    };
    square(view_.highlightedPoint);  // inverting it again takes it away
    square(point);
    canvas.flush();
    view_.highlightedPoint = point;
    update();
}

void CGraphWnd::showReadouts() {
    if (frame_) frame_->setReadouts(session_.state.currentRegion + 1, session_.state.currentPoint + 1);
}

void CGraphWnd::selectRegionOfCurrentPoint() {
    AppState& state = session_.state;
    std::int32_t k = 0;
    while (k < state.regions.count() && state.regions[k].endPoint < state.currentPoint) ++k;
    if (k == state.regions.count()) {
        session_.sink().show("Error finding region", "", MessageIcon::None);
        return;
    }
    if (k == state.currentRegion) return;
    // What the user typed into the bar belongs to the region being left.
    if (frame_ && state.currentRegion >= 0 && state.currentRegion < state.regions.count())
        frame_->storeRegion(state.regions[state.currentRegion]);
    state.currentRegion = k;
    if (frame_) frame_->loadRegion(state.regions[k]);
    showReadouts();
}

void CGraphWnd::previousPoint() {
    AppState& state = session_.state;
    if (session_.data.pointCount <= 0 || state.currentPoint <= 0) return;
    --state.currentPoint;
    showReadouts();
    selectRegionOfCurrentPoint();
    moveHighlight(state.currentPoint);
}

void CGraphWnd::nextPoint() {
    AppState& state = session_.state;
    if (session_.data.pointCount <= 0 || state.currentPoint >= session_.data.pointCount - 1) return;
    ++state.currentPoint;
    showReadouts();
    selectRegionOfCurrentPoint();
    moveHighlight(state.currentPoint);
}

} // namespace tarvonel
