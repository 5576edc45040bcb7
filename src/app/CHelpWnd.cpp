/*
 * Shows the bundled help page in a non-modal window filled edge to edge by a text browser;
 * external links open outside it, and showIndex loads the first page again.
 */
#include "app/CHelpWnd.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarvonel {

CHelpWnd::CHelpWnd(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Tarvonel Instructions"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    resize(640, 720);
    showIndex();
}

void CHelpWnd::showIndex() { browser_->setSource(QUrl(QStringLiteral("qrc:/tarvonel/help/index.html"))); }

} // namespace tarvonel
