/*
 * Builds the region parameters bar as one two-row widget, and mirrors its controls to and from a
 * RegionBarModel. model() reads every control into a new model, and setModel writes a model back
 * into the controls. loadRegion and storeRegion both go through these two, so all the rules for
 * loading and storing a region stay in the model. materials_ keeps the names last given to
 * setMaterials, so each model carries the list that the combo box indexes refer to. The
 * ProfileSession supplies the data and materials the model works on, and the sink its messages go
 * to.
 */
#include "app/CRegionBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/AppText.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

QLineEdit* makeEdit(QWidget* parent, int chars) {
    auto* edit = new QLineEdit(parent);
    // The width is chars average characters plus 12 pixels for the frame; for example 7 characters
    // of 7 pixels give 61 pixels.
    edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * chars + 12);
    return edit;
}

QComboBox* makeList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    // Seven characters wide whatever the names are, so a long material name cannot widen the bar.
    list->setMinimumContentsLength(7);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

} // namespace

CRegionBar::CRegionBar(ProfileSession& session, QWidget* parent)
    : QToolBar(QStringLiteral("Region Parameters"), parent), session_(session), models_(new QButtonGroup(this)) {
    setMovable(false);
    setFloatable(false);
    // Two rows in one piece: at the window's minimum width everything is there, and the
    // tool bar never has anything to put behind its extension button.
    auto* body = new QWidget(this);
    // The title at the left of both rows; material and model above, areas and EAC below.
    auto* rows = new QGridLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top, 0, 1);
    rows->addLayout(bottom, 1, 1);

    auto* title = new QLabel(QStringLiteral("Region Parameters"), body);
    title->setWordWrap(true);
    // Fixed to the width of its longer word, so the word wrap puts "Region" and "Parameters" on
    // one line each, beside the two rows.
    title->setFixedWidth(title->fontMetrics().horizontalAdvance(QStringLiteral("Parameters")) + 4);
    // Spans both rows of column 0.
    rows->addWidget(title, 0, 0, 2, 1);

    auto* materialGroup = new QGroupBox(QStringLiteral("Material"), body);
    auto* materialRow = new QHBoxLayout(materialGroup);
    materialRow->setContentsMargins(6, 2, 6, 2);
    material1_ = makeList(materialGroup);
    composition_ = makeEdit(materialGroup, 6);
    material2_ = makeList(materialGroup);
    materialRow->addWidget(material1_);
    materialRow->addWidget(new QLabel(QStringLiteral("+"), materialGroup));
    materialRow->addWidget(composition_);
    materialRow->addWidget(material2_);
    top->addWidget(materialGroup);

    auto* modelGroup = new QGroupBox(QStringLiteral("Model"), body);
    auto* modelRow = new QHBoxLayout(modelGroup);
    modelRow->setContentsMargins(6, 2, 6, 2);
    modelRow->setSpacing(0);
    static const char* const kModels[] = {"Parallel", "Series", "3-Term"};
    for (int m = 0; m < 3; ++m) {
        // Tool buttons: as wide as their words, not the wide minimum of push buttons.
        auto* button = new QToolButton(modelGroup);
        button->setText(QString::fromLatin1(kModels[m]));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setCheckable(true);
        // The button id is the model number: 0 Parallel, 1 Series, 2 3-Term; checkedId and
        // button() work in these numbers.
        models_->addButton(button, m);
        modelRow->addWidget(button);
    }
    models_->setExclusive(true);
    top->addWidget(modelGroup);
    top->addStretch(1);

    auto* areaGroup = new QGroupBox(QStringLiteral("Areas"), body);
    auto* areaRow = new QHBoxLayout(areaGroup);
    areaRow->setContentsMargins(6, 2, 6, 2);
    wetted_ = makeEdit(areaGroup, 7);
    illuminated_ = makeEdit(areaGroup, 7);
    areaRow->addWidget(new QLabel(QStringLiteral("Wetted"), areaGroup));
    areaRow->addWidget(wetted_);
    areaRow->addWidget(new QLabel(QStringLiteral("cm\u00B2"), areaGroup));
    areaRow->addSpacing(8);
    areaRow->addWidget(new QLabel(QStringLiteral("Illuminated"), areaGroup));
    areaRow->addWidget(illuminated_);
    areaRow->addWidget(new QLabel(QStringLiteral("cm\u00B2"), areaGroup));
    bottom->addWidget(areaGroup);

    eac_ = new QCheckBox(QStringLiteral("Excess Area Compensation"), body);
    bottom->addWidget(eac_);
    bottom->addStretch(1);

    // Each group keeps its natural width; the bar's spare room stays at the rows' ends.
    for (QWidget* w : {static_cast<QWidget*>(materialGroup), static_cast<QWidget*>(areaGroup), static_cast<QWidget*>(modelGroup)})
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The body takes the bar's full width; the stretches at the rows' ends absorb the spare room.
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(body);
}

QAbstractButton* CRegionBar::modelButton(int model) const { return models_->button(model); }

void CRegionBar::setMaterials(const std::vector<std::string>& names) {
    // Kept so model() hands out the same list the two lists' indexes count in.
    materials_ = names;
    for (QComboBox* list : {material1_, material2_}) {
        list->clear();
        for (const std::string& name : names) list->addItem(displayText(name));
        // Both lists start with nothing chosen, index -1, until a region or the user picks a name.
        list->setCurrentIndex(-1);
    }
}

RegionBarModel CRegionBar::model() const {
    RegionBarModel m;
    m.materials = materials_;
    m.selection1 = material1_->currentIndex();
    m.selection2 = material2_->currentIndex();
    // Field texts go into the model as Windows-1252 bytes, the form setMaterials also takes.
    m.compositionText = toCp1252(composition_->text());
    m.wettedText = toCp1252(wetted_->text());
    m.illuminatedText = toCp1252(illuminated_->text());
    m.eacChecked = eac_->isChecked();
    // checkedId gives -1 when no model button is checked.
    m.modelChecked = models_->checkedId();
    return m;
}

void CRegionBar::setModel(const RegionBarModel& m) {
    material1_->setCurrentIndex(m.selection1);
    material2_->setCurrentIndex(m.selection2);
    composition_->setText(displayText(m.compositionText));
    wetted_->setText(displayText(m.wettedText));
    illuminated_->setText(displayText(m.illuminatedText));
    eac_->setChecked(m.eacChecked);
    // button() finds nothing for an id outside 0 to 2, such as -1; then any checked button is
    // cleared.
    if (QAbstractButton* b = models_->button(m.modelChecked)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = models_->checkedButton()) {
        // An exclusive group will not let its last button go.
        models_->setExclusive(false);
        // Exclusivity is switched off only for this one uncheck and restored at once.
        checked->setChecked(false);
        models_->setExclusive(true);
    }
}

bool CRegionBar::loadRegion(const Region& r) {
    // Starts from the controls as they are, so the model carries materials_ and the values
    // loadRegion leaves alone.
    RegionBarModel m = model();
    // The controls show the region before a missing material is reported, as they
    // keep its values afterwards.
    RecordingSink held;
    const bool ok = m.loadRegion(r, session_.data, held);
    setModel(m);
    // The held messages go out in the order they were recorded, after setModel has updated the
    // controls.
    for (const Message& message : held.messages) session_.sink().show(message.text, message.caption, message.icon);
    return ok;
}

// The model is read fresh from the controls; any messages go straight to the session's sink.
bool CRegionBar::storeRegion(Region& r) { return model().storeRegion(r, session_.materials, session_.sink()); }

} // namespace tarvonel
