#pragma once

class TF_AuswertungVeMo;

// The view "nach Fahrern" of the evaluation window: how long and how far the
// drivers were on the road. The evaluation window decides which table the
// filter asks for and hands itself over; the builder reads the driver list
// (cbFahrer), the date range of the filter (filter.gFilterDateFrom,
// filter.gFilterDateTo, gDateFromText) and fills the grid named below.
// Until a builder is given to the window, "nach Fahrern" stays disabled
// and "nach Fahrzeugen" shows nothing.
class DriverTimeViews {
public:
    virtual ~DriverTimeViews() = default;
    // View 1, every driver ("alle" in cbFahrer): fills SGFahrer.
    virtual void TabFahrer(TF_AuswertungVeMo& form) = 0;
    // View 2, one driver by days: fills SGFahrerTab, its last row the sums.
    virtual void Tab1Fahrer(TF_AuswertungVeMo& form) = 0;
    // View 3, one driver on one day (both dates checked, the same day): puts
    // its own model on sgFahrten, its last row the sums. The trip list model
    // comes back on the next "nach Fahrten".
    virtual void TabTagFahrer(TF_AuswertungVeMo& form) = 0;
    // "nach Fahrzeugen": the kilometres of each vehicle by trip kind, in the
    // trip list's view like view 3.
    virtual void TabFahrzeuge(TF_AuswertungVeMo& form) = 0;
};
