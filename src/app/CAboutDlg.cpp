/*
 * Builds the About box: a centred logo, a plain-text label with the version and the program's
 * description, and an OK button that accepts the dialog.
 */
#include "app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Resources.h"

#ifndef TARVONEL_VERSION
// A build that does not define the version shows it as 0.
#define TARVONEL_VERSION "0"
#endif

namespace tarvonel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Tarvonel"));
    auto* layout = new QVBoxLayout(this);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    // The logo's own proportions (133 x 21), twice the printed size.
    logo->setPixmap(logoPixmap(QSize(266, 42), devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    auto* text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    // Plain text format keeps the label from reading the version as markup; %1 takes the version
    // string.
    text->setText(QStringLiteral("Tarvonel version %1\n\n"
                                 "Reprocessing of electrochemical capacitance-voltage\n"
                                 "etch profiles from .raw measurement files.")
                      .arg(QStringLiteral(TARVONEL_VERSION)));
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace tarvonel
