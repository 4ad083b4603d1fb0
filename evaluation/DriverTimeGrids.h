#pragma once

#include "DriverTimeViews.h"

#include <QStringList>
#include <vector>

class QStandardItemModel;

// Fills the grids of "nach Fahrern" and "nach Fahrzeugen" from the driver
// time tables and the vehicle kilometres. Rows appear as they are built, so
// a database error leaves what was written before it.
class DriverTimeGrids final : public DriverTimeViews {
public:
    DriverTimeGrids();
    ~DriverTimeGrids() override;

    void TabFahrer(TF_AuswertungVeMo& form) override;
    void Tab1Fahrer(TF_AuswertungVeMo& form) override;
    void TabTagFahrer(TF_AuswertungVeMo& form) override;
    void TabFahrzeuge(TF_AuswertungVeMo& form) override;

private:
    // The one-day and vehicle tables are shown in the trip list's view.
    QStandardItemModel* tableOn(TF_AuswertungVeMo& form, const QStringList& headings,
                                const std::vector<int>& widths, const QList<int>& numberColumns);
    QStandardItemModel* m_table = nullptr; // owned by the form it is shown on
};
