#include "app/CCommentDlg.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

#include "graph/GraphComment.h"

namespace tarvonel {

namespace {

// A comment holds at most this many characters; the box takes no more.
constexpr int kMaxCommentChars = static_cast<int>(sizeof(GraphComment::text)) - 1;

} // namespace

CCommentDlg::CCommentDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("commentBox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(kMaxCommentChars);
    edit_->setPlaceholderText(QStringLiteral("Comment, Enter to place it"));
    layout->addWidget(edit_);
    connect(edit_, &QLineEdit::returnPressed, this, &CCommentDlg::accept);
    // Room for the longest comment in the box's font, on one line.
    const QFontMetrics fm(edit_->font());
    setFixedSize(fm.averageCharWidth() * (kMaxCommentChars + 8), edit_->sizeHint().height());
}

QString CCommentDlg::text() const { return edit_->text(); }

void CCommentDlg::accept() {
    if (edit_->text().isEmpty()) {
        reject();
        return;
    }
    QDialog::accept();
}

} // namespace tarvonel
