#pragma once
// Data > Propose Regions...: the boundaries the profile suggests (junctions, steps of
// |N| between flat stretches), one row each with a check box, its last point, depth and
// reason, and the step factor to look again with. The checked ones are drawn on the
// graph while the dialog is open; nothing else changes until the user accepts them.

#include <QDialog>
#include <functional>
#include <vector>

#include "processing/RegionProposal.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvonel {

class CProposeDlg : public QDialog {
    Q_OBJECT
public:
    // showBoundaries receives the depths of the checked proposals whenever they change:
    // where each proposed region would begin, as the region lines will show it.
    CProposeDlg(const DataSet& data, const RegionTable& regions,
                std::function<void(const std::vector<double>&)> showBoundaries, QWidget* parent = nullptr);

    // Looks again with the factor of the field; every proposal starts checked.
    void propose();
    const std::vector<RegionProposal>& proposals() const { return proposals_; }
    std::vector<RegionProposal> checkedProposals() const;

    QTableWidget* table() const { return table_; }
    QDoubleSpinBox* factorField() const { return factor_; }
    QPushButton* proposeButton() const { return propose_; }
    QPushButton* acceptButton() const { return accept_; }
    QLabel* note() const { return note_; }

private:
    void checksChanged();

    const DataSet& data_;
    const RegionTable& regions_;
    std::function<void(const std::vector<double>&)> showBoundaries_;
    std::vector<RegionProposal> proposals_;
    double usedFactor_ = 0;  // the factor of the proposals shown
    QTableWidget* table_;
    QDoubleSpinBox* factor_;
    QPushButton* propose_;
    QPushButton* accept_;
    QLabel* note_;
};

} // namespace tarvonel
