#pragma once
// Excess Area Compensation. The electrolyte wets a ring of the sample outside the
// illuminated (etched) area, and the ring adds a capacitance of its own. At the first
// point of a region that asks for compensation, that point's capacitances times the
// region's excess fraction (A_wet - A_ill) / A_wet are taken as the ring's share; they
// are subtracted from the points after it, whose depth and N then use A_ill.
//
// Files of versions 2/3 and of version 4 differ in two rules, kept here side by side:
//   - a later region with compensation cleared: versions 2/3 subtract nothing there,
//     version 4 goes on subtracting;
//   - the area of the etched-depth divisor: versions 2/3 take A_ill once compensation
//     is captured, version 4 only in the regions that ask for it.
// Both use A_ill for depth and N from the capture on.

#include "data/Region.h"

namespace tarvonel {

class ExcessAreaCompensation {
public:
    enum class Rules { Stored, Modulated };  // records of versions 2/3, of version 4
    enum State { Off = 0, Armed = 1, Active = 2 };

    explicit ExcessAreaCompensation(Rules rules = Rules::Modulated) : rules_(rules) {}

    // Compensation off, for a new pass over the records.
    void reset() { state_ = Off; }
    // At the start of each region, in table order.
    void enterRegion(const Region& r) {
        fraction_ = r.excessFraction();
        regionAsks_ = r.eac;
        if (state_ == Active) return;
        if (r.eac) state_ = Armed;
        else if (rules_ == Rules::Stored) state_ = Off;  // 2/3 capture only inside a region that asks
    }

    // The next point captures: pass its capacitances (depth C first, then dC/dV or the
    // two modulation capacitances).
    bool capturing() const { return state_ == Armed; }
    void capture(double c, double c1, double c2 = 0.0) {
        excess_[0] = c * fraction_;
        excess_[1] = c1 * fraction_;
        excess_[2] = c2 * fraction_;
        state_ = Active;
    }
    // Whether the points of the current region subtract the captured values.
    bool subtracting() const { return state_ == Active && (regionAsks_ || rules_ == Rules::Modulated); }
    // The captured share of capacitance k, in capture's order.
    double excess(int k) const { return excess_[k]; }

    State state() const { return state_; }
    Rules rules() const { return rules_; }

    // The area of depth and N in region r; once per region, after enterRegion.
    double evaluationArea(const Region& r) const {
        return (r.eac || state_ == Active) ? r.illuminatedArea : r.wettedArea;
    }
    // The area that turns r's etch charge into depth; once per region, after enterRegion.
    double etchArea(const Region& r) const {
        const bool illuminated = r.eac || (rules_ == Rules::Stored && state_ == Active);
        return illuminated ? r.illuminatedArea : r.wettedArea;
    }

private:
    Rules rules_;
    State state_ = Off;
    bool regionAsks_ = false;
    double fraction_ = 0;
    double excess_[3] = {};
};

} // namespace tarvonel
