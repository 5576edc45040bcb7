#include "app/CGraphWnd.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "app/AppText.h"
#include "app/CCommentDlg.h"
#include "app/CInfoDlg.h"
#include "app/Commands.h"
#include "platform/QtCanvas.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

Point clientPoint(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

CGraphWnd::CGraphWnd(ProfileSession& session, QWidget* parent)
    : QWidget(parent), session_(session), view_(session.data, session.state) {
    view_.setHost(this);
    view_.setReferences(&session.references);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The backing image covers every pixel, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor readouts follow the pointer with no button pressed too.
    setMouseTracking(true);
    // The right button opens the graph's own popup on its press, nothing else.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

CGraphWnd::~CGraphWnd() = default;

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
    editor_ = std::make_unique<GraphEditor>(view_, frame, session_.sink(), applicationName().toStdString());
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
    // A new mode or new scales change what lies under the pointer: the readouts follow
    // now, not at the next move of the mouse.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    emit cursorReadoutChanged(rect().contains(pointer) ? cursorReadoutAt(view_, Point{pointer.x(), pointer.y()})
                                                       : CursorReadout{});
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
    // A repaint still pending happens first, as it would have on screen before the
    // user could act on what it shows; it ends any drag.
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

int CGraphWnd::runDialog(QDialog& dialog) {
    const int result = dialogRunner_ ? dialogRunner_(dialog) : dialog.exec();
    setFocus();
    return result;
}

void CGraphWnd::runEdit(const QString& name, const std::function<void()>& edit) {
    if (editRunner_) {
        editRunner_(name, edit);
    } else {
        edit();
    }
}

// ---- the mouse -----------------------------------------------------------------------

void CGraphWnd::mousePressEvent(QMouseEvent* event) {
    const Point p = clientPoint(event);
    if (event->button() == Qt::RightButton) {
        showRegionPopup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt keeps the pointer with this window until the button is released, as a
    // capture would.
    switch (mouseFunction_) {
    case MouseFunction::NoFunction: break;
    case MouseFunction::ZoomScale:
        picture();  // a pending repaint would end the drag at its first move
        view_.drag.pressZoom(p);
        break;
    case MouseFunction::DrawLine: drawOnPicture([this, p](Canvas& dc) { view_.drag.pressLine(dc, p); }); break;
    case MouseFunction::MarkPoint:
        if (editor_ && !window()->isMinimized())
            drawOnPicture([this, p](Canvas& dc) { editor_->PickPointAt(dc, p); });
        break;
    case MouseFunction::EnterComment: enterComment(p, event->globalPosition().toPoint()); break;
    }
}

void CGraphWnd::mouseMoveEvent(QMouseEvent* event) {
    const Point p = clientPoint(event);
    emit cursorReadoutChanged(cursorReadoutAt(view_, p));
    const DragState state = view_.drag.state();
    if ((event->buttons() & Qt::LeftButton) && (state == DragState::ZoomBox || state == DragState::LineDrag))
        drawOnPicture([this, p](Canvas& dc) { view_.drag.move(dc, p, true); });
}

void CGraphWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const DragState state = view_.drag.state();
    const auto release = [this] { drawOnPicture([this](Canvas& dc) { view_.releaseDrag(dc); }); };
    if (state == DragState::ZoomBox) runEdit(QStringLiteral("Zoom"), release);
    else if (state == DragState::LineDrag) release();
}

void CGraphWnd::enterComment(Point p, const QPoint& globalPos) {
    CCommentDlg box(this);
    // The text will stand with its bottom-left corner at the click: the box goes there.
    QPoint at(globalPos.x(), globalPos.y() - box.height());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - box.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - box.height())));
    }
    box.move(at);
    if (runDialog(box) == QDialog::Accepted) {
        const std::string text = toCp1252(box.text());
        runEdit(QStringLiteral("Add Comment"),
                [&] { drawOnPicture([this, p, &text](Canvas& dc) { view_.addComment(dc, p, text); }); });
    }
    // One comment per choice of the tool, whatever became of it.
    mouseFunction_ = MouseFunction::NoFunction;
    emit mouseFunctionChanged(mouseFunction_);
}

// ---- the popup menu ---------------------------------------------------------------

void CGraphWnd::showRegionPopup(const QPoint& globalPos) {
    const std::optional<RegionPopupItems> items = regionPopupItems(view_);
    if (!items) return;
    QMenu popup(this);
    auto add = [](QMenu* menu, int id, bool enabled) {
        const Command* c = findCommand(id);
        QAction* action = menu->addAction(QString::fromLatin1(c ? c->text : ""));
        action->setData(id);
        action->setEnabled(enabled);
    };
    QMenu* point = popup.addMenu(QStringLiteral("Point"));
    add(point, cmd::PointHide, items->hide);
    add(point, cmd::PointInformation, items->information);
    QMenu* region = popup.addMenu(QStringLiteral("Region"));
    add(region, cmd::RegionDelete, items->deleteRegion);
    add(region, cmd::RegionInsert, items->insertNew);
    add(region, cmd::RegionChangeStart, items->changeStart);
    add(region, cmd::RegionChangeEnd, items->changeEnd);

    QAction* chosen = menuRunner_ ? menuRunner_(popup, globalPos) : popup.exec(globalPos);
    // A grayed item cannot be chosen from the menu; a runner gets no further either.
    if (chosen && chosen->isEnabled() && chosen->data().isValid()) emit commandChosen(chosen->data().toInt());
}

void CGraphWnd::hidePoint() {
    if (editor_) drawOnPicture([this](Canvas& dc) { editor_->HidePoint(dc); });
}

void CGraphWnd::showPointInformation() {
    const std::string text = pointInformationText(session_.rawFile, view_, session_.state.currentPoint);
    CInfoDlg box(QStringLiteral("Point Information"), displayText(text), this);
    runDialog(box);
}

void CGraphWnd::insertRegion() {
    if (editor_) editor_->InsertRegion();
}

void CGraphWnd::deleteRegion() {
    if (editor_) editor_->DeleteRegion();
}

void CGraphWnd::changeRegionStart() {
    if (editor_) editor_->ChangeRegionStart();
}

void CGraphWnd::changeRegionEnd() {
    if (editor_) editor_->ChangeRegionEnd();
}

// ---- the arrow keys ---------------------------------------------------------------

void CGraphWnd::previousPoint() {
    if (editor_) drawOnPicture([this](Canvas& dc) { editor_->PreviousPoint(dc); });
}

void CGraphWnd::nextPoint() {
    if (editor_) drawOnPicture([this](Canvas& dc) { editor_->NextPoint(dc); });
}

void CGraphWnd::goToPoint(std::int32_t i) {
    if (editor_) drawOnPicture([this, i](Canvas& dc) { editor_->GoToPoint(dc, i); });
}

} // namespace tarvonel
