#include "app/CRegionBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppText.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

QLineEdit* makeEdit(QWidget* parent, int chars) {
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * chars + 12);
    return edit;
}

QComboBox* makeList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setMinimumContentsLength(7);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

} // namespace

CRegionBar::CRegionBar(ProfileSession& session, QWidget* parent)
    : QToolBar(QStringLiteral("Region Parameters"), parent), session_(session), models_(new QButtonGroup(this)) {
    setMovable(false);
    setFloatable(false);
    auto* row = this;

    auto* title = new QLabel(QStringLiteral("Region Parameters"), this);
    title->setWordWrap(true);
    title->setFixedWidth(title->fontMetrics().horizontalAdvance(QStringLiteral("Parameters")) + 4);
    row->addWidget(title);

    auto* materialGroup = new QGroupBox(QStringLiteral("Material"), this);
    auto* materialRow = new QHBoxLayout(materialGroup);
    materialRow->setContentsMargins(6, 2, 6, 2);
    material1_ = makeList(materialGroup);
    composition_ = makeEdit(materialGroup, 6);
    material2_ = makeList(materialGroup);
    materialRow->addWidget(material1_);
    materialRow->addWidget(new QLabel(QStringLiteral("+"), materialGroup));
    materialRow->addWidget(composition_);
    materialRow->addWidget(material2_);
    row->addWidget(materialGroup);

    // The two areas one above the other keep the bar narrow enough for a small screen.
    auto* areaGroup = new QGroupBox(QStringLiteral("Areas"), this);
    auto* areaGrid = new QGridLayout(areaGroup);
    areaGrid->setContentsMargins(6, 2, 6, 2);
    areaGrid->setVerticalSpacing(2);
    wetted_ = makeEdit(areaGroup, 7);
    illuminated_ = makeEdit(areaGroup, 7);
    areaGrid->addWidget(new QLabel(QStringLiteral("Wetted"), areaGroup), 0, 0);
    areaGrid->addWidget(wetted_, 0, 1);
    areaGrid->addWidget(new QLabel(QStringLiteral("cm\u00B2"), areaGroup), 0, 2);
    areaGrid->addWidget(new QLabel(QStringLiteral("Illuminated"), areaGroup), 1, 0);
    areaGrid->addWidget(illuminated_, 1, 1);
    areaGrid->addWidget(new QLabel(QStringLiteral("cm\u00B2"), areaGroup), 1, 2);
    row->addWidget(areaGroup);

    eac_ = new QCheckBox(QStringLiteral("Excess Area Compensation"), this);
    row->addWidget(eac_);

    auto* modelGroup = new QGroupBox(QStringLiteral("Model"), this);
    auto* modelRow = new QHBoxLayout(modelGroup);
    modelRow->setContentsMargins(6, 2, 6, 2);
    modelRow->setSpacing(0);
    static const char* const kModels[] = {"Parallel", "Series", "3-Term"};
    for (int m = 0; m < 3; ++m) {
        auto* button = new QPushButton(QString::fromLatin1(kModels[m]), modelGroup);
        button->setCheckable(true);
        models_->addButton(button, m);
        modelRow->addWidget(button);
    }
    models_->setExclusive(true);
    row->addWidget(modelGroup);
    // Each group keeps its natural width; the bar's spare room stays at its end.
    for (QWidget* w : {static_cast<QWidget*>(materialGroup), static_cast<QWidget*>(areaGroup), static_cast<QWidget*>(modelGroup)})
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QAbstractButton* CRegionBar::modelButton(int model) const { return models_->button(model); }

void CRegionBar::setMaterials(const std::vector<std::string>& names) {
    materials_ = names;
    for (QComboBox* list : {material1_, material2_}) {
        list->clear();
        for (const std::string& name : names) list->addItem(displayText(name));
        list->setCurrentIndex(-1);
    }
}

RegionBarModel CRegionBar::model() const {
    RegionBarModel m;
    m.materials = materials_;
    m.selection1 = material1_->currentIndex();
    m.selection2 = material2_->currentIndex();
    m.compositionText = toCp1252(composition_->text());
    m.wettedText = toCp1252(wetted_->text());
    m.illuminatedText = toCp1252(illuminated_->text());
    m.eacChecked = eac_->isChecked();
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
    if (QAbstractButton* b = models_->button(m.modelChecked)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = models_->checkedButton()) {
        // An exclusive group will not let its last button go.
        models_->setExclusive(false);
        checked->setChecked(false);
        models_->setExclusive(true);
    }
}

bool CRegionBar::loadRegion(const Region& r) {
    RegionBarModel m = model();
    // The controls show the region before a missing material is reported, as they
    // keep its values afterwards.
    RecordingSink held;
    const bool ok = m.loadRegion(r, session_.data, held);
    setModel(m);
    for (const Message& message : held.messages) session_.sink().show(message.text, message.caption, message.icon);
    return ok;
}

bool CRegionBar::storeRegion(Region& r) { return model().storeRegion(r, session_.materials, session_.sink()); }

} // namespace tarvonel
