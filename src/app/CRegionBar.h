#pragma once
// The region parameters bar at the top of the main window. Its controls are mirrored
// into a RegionBarModel, so the window and the batch tool load and store regions by
// the same rules.

#include <QToolBar>
#include <string>
#include <vector>

#include "processing/RegionBarModel.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tarvonel {

class ProfileSession;

// A tool bar of its own: on a narrow window the groups that do not fit move into
// the bar's extension menu instead of being cut off.
class CRegionBar : public QToolBar {
    Q_OBJECT
public:
    explicit CRegionBar(ProfileSession& session, QWidget* parent = nullptr);

    // Both lists get the same names, in the order given (Windows-1252 bytes).
    void setMaterials(const std::vector<std::string>& names);

    // True on success; see RegionBarModel for the messages.
    bool loadRegion(const Region& r);
    bool storeRegion(Region& r);

    // The controls as the model sees them, and the other way round.
    RegionBarModel model() const;
    void setModel(const RegionBarModel& model);

    QComboBox* material1() const { return material1_; }
    QComboBox* material2() const { return material2_; }
    QLineEdit* composition() const { return composition_; }
    QLineEdit* wettedArea() const { return wetted_; }
    QLineEdit* illuminatedArea() const { return illuminated_; }
    QCheckBox* eac() const { return eac_; }
    QAbstractButton* modelButton(int model) const;

private:
    ProfileSession& session_;
    std::vector<std::string> materials_;
    QComboBox* material1_;
    QLineEdit* composition_;
    QComboBox* material2_;
    QLineEdit* wetted_;
    QLineEdit* illuminated_;
    QCheckBox* eac_;
    QButtonGroup* models_;
};

} // namespace tarvonel
