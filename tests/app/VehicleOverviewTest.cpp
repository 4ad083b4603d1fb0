/*
 * Checks InspectionDetails against a fixed today of 3 June 2024. kmText is the inspection
 * kilometres minus the current kilometres and is due below 1000: 900 and -700 are due, 1000 is
 * not. It is empty when no inspection kilometres are set. The date is shown as stored and is due
 * when fewer than 30 days ahead, today or past. 01.01.2002 gives no text and is not due, the same
 * as an empty date.
 */
#include "app/VehicleOverview.h"

#include <gtest/gtest.h>

TEST(InspectionDetailsTest, KilometresAndDateAreMarkedWhenDue) {
    const QDate today(2024, 6, 3);
    struct Case {
        int km;
        int inspectionKm;
        QString date;
        QString kmText;
        bool kmDue;
        QString dateText;
        bool dateDue;
    };
    const Case cases[] = {
        {48500, 49400, "01.01.2002", "900", true, "", false},
        {48500, 49500, "01.01.2002", "1000", false, "", false},
        {48500, 0, "01.01.2002", "", false, "", false},
        {50200, 49500, "01.01.2002", "-700", true, "", false}, // overdue
        {0, 0, "02.07.2024", "", false, "02.07.2024", true},   // 29 days ahead
        {0, 0, "03.07.2024", "", false, "03.07.2024", false},  // 30 days ahead
        {0, 0, "03.06.2024", "", false, "03.06.2024", true},   // today
        {0, 0, "15.03.2023", "", false, "15.03.2023", true},   // past
        {0, 0, "", "", false, "", false},                      // no date stored at all
    };
    for (const Case& c : cases) {
        const InspectionView view = InspectionDetails(c.km, c.inspectionKm, c.date, today);
        const std::string label =
            QStringLiteral("%1/%2/%3").arg(c.km).arg(c.inspectionKm).arg(c.date).toStdString();
        EXPECT_EQ(view.kmText, c.kmText) << label;
        EXPECT_EQ(view.kmDue, c.kmDue) << label;
        EXPECT_EQ(view.dateText, c.dateText) << label;
        EXPECT_EQ(view.dateDue, c.dateDue) << label;
    }
}
