#pragma once
// The graph window: the client of the main frame. It keeps a backing image of its
// client area; a full repaint draws the whole graph into it, and paintEvent only
// copies it to the screen. The temporary marks (zoom box, rubber line, highlight
// square, a hidden point painted out, a new comment) are drawn straight into the
// image, by inversion where they must come off again, so the clipboard gets exactly
// what the screen shows.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/MouseFunction.h"
#include "graph/CursorReadout.h"
#include "graph/GraphEditor.h"
#include "graph/GraphView.h"

class QAction;
class QDialog;
class QMenu;

namespace tarvonel {

class ProfileSession;
class ProfileView;

class CGraphWnd : public QWidget, public GraphViewHost {
    Q_OBJECT
public:
    CGraphWnd(ProfileSession& session, QWidget* parent = nullptr);
    ~CGraphWnd() override;

    GraphView& view() { return view_; }
    const GraphView& view() const { return view_; }

    // Where the bar and the readouts are (the main frame), for the point commands.
    void setProfileView(ProfileView& frame);

    // How the comment box and the Point Information box are run (exec when not set),
    // and how the popup menu is run (exec at the pointer when not set). The menu
    // runner returns the chosen item, or null.
    using DialogRunner = std::function<int(QDialog&)>;
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint& globalPos)>;
    void setDialogRunner(DialogRunner runner) { dialogRunner_ = std::move(runner); }
    void setMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
    // How an edit made with the mouse (a zoom, a new comment) runs as one undo step
    // named name; run directly when not set.
    using EditRunner = std::function<void(const QString& name, const std::function<void()>& edit)>;
    void setEditRunner(EditRunner runner) { editRunner_ = std::move(runner); }

    // GraphViewHost: requests a full repaint, which runs when the event loop next
    // paints, so a command that changes several things is drawn once, complete.
    void invalidate() override;
    void plotModeChanged(PlotMode mode) override;
    bool repaintPending() const { return dirty_; }

    // The mode commands of the Graph menu.
    void selectPlotMode(PlotMode mode);
    void toggleGridlines();
    void redraw() { invalidate(); }
    void deleteComments();
    void copyToClipboard();

    MouseFunction mouseFunction() const { return mouseFunction_; }
    void setMouseFunction(MouseFunction f) { mouseFunction_ = f; }

    // Left and Right arrows: the current point steps by one and the current region
    // follows it.
    void previousPoint();
    void nextPoint();
    // The current point jumps to i, the current region following as above.
    void goToPoint(std::int32_t i);

    // The commands of the popup menu, on the current point and region.
    void hidePoint();
    void showPointInformation();
    void insertRegion();
    void deleteRegion();
    void changeRegionStart();
    void changeRegionEnd();

    // The picture as the screen shows it, repainted first if a repaint is pending.
    const QImage& picture();

signals:
    void plotModeSelected(int mode);
    // The coordinates under the pointer for the function bar, on every move.
    void cursorReadoutChanged(const tarvonel::CursorReadout& readout);
    // The tool changed by itself: Enter Comment falls back to No Function after use.
    void mouseFunctionChanged(tarvonel::MouseFunction function);
    // An item of the popup menu was chosen: its command id.
    void commandChosen(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repaintBacking();
    // Draws a direct mark into the picture as it stands.
    void drawOnPicture(const std::function<void(Canvas&)>& draw);
    void enterComment(Point p, const QPoint& globalPos);
    void showRegionPopup(const QPoint& globalPos);
    int runDialog(QDialog& dialog);
    void runEdit(const QString& name, const std::function<void()>& edit);

    ProfileSession& session_;
    GraphView view_;
    std::unique_ptr<GraphEditor> editor_;
    QImage backing_;
    bool dirty_ = true;
    MouseFunction mouseFunction_ = MouseFunction::NoFunction;
    DialogRunner dialogRunner_;
    MenuRunner menuRunner_;
    EditRunner editRunner_;
};

} // namespace tarvonel
