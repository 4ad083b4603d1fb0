// "nach Fahrern" and "nach Fahrzeugen" through the real evaluation window.
#include "EvaluationFixture.h"
#include "evaluation/DriverTimeGrids.h"
#include "evaluation/EvaluationReportRequest.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

using namespace evaltest;

namespace {

class DriverTimeWindowTest : public EvaluationTest {
protected:
    // Opens the window through the fixture and then installs DriverTimeGrids as its driver time
    // views, so the driver and vehicle views fill real grids that the tests can read back.
    TF_AuswertungVeMo& openWithTables(int currentVehicle) {
        TF_AuswertungVeMo& w = open(currentVehicle);
        w.setDriverTimeViews(std::make_unique<DriverTimeGrids>());
        return w;
    }
    // Reads one grid row as display texts, with an empty string for any cell that has no item, so
    // a row with blank cells still compares position by position against a full list.
    static QStringList rowOf(const QTableWidget* grid, int row) {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return texts;
    }
    // Reads one model row through each index's display data, for views whose table is a model
    // rather than a QTableWidget.
    static QStringList rowOf(const QAbstractItemModel* model, int row) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(row, c).data().toString();
        return texts;
    }
    // Sets both the departure and the arrival filter to the same day. A click toggles a box, so
    // each box is clicked only while unchecked, and a second call keeps the filter on. A one-day
    // range is what moves the single-driver view to the one-day table.
    void setDay(TF_AuswertungVeMo& w, const QDate& day) {
        for (auto [box, picker] :
             {std::pair{w.cbxAbDat, w.dtpAbDat}, std::pair{w.cbxAnDat, w.dtpAnDat}}) {
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);
            picker->setDate(day);
        }
    }
};

// Anna 'A' 100% drives 08:00-09:00 (100 to 140 km) and 10:30-11:00 (140 to 152 km, kind 2). A
// driver named just "Anna" drives 12:00-13:00 (48 km). The apostrophe and "%" in the first name
// must select only her trips, never the plain "Anna".
TEST_F(DriverTimeWindowTest, TheThreeDriverViewsAndTheVehicleView) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const QString anna = QStringLiteral("Anna 'A' 100%");
    Trip first{at(2024, 5, 6, 8), at(2024, 5, 6, 9), 100, 140};
    first.driver = anna;
    Trip second{at(2024, 5, 6, 10, 30), at(2024, 5, 6, 11), 140, 152};
    second.driver = anna;
    second.kind = 2;
    addTrip(van, first);
    addTrip(van, second);
    Trip other{at(2024, 5, 6, 12), at(2024, 5, 6, 13), 152, 200};
    other.driver = QStringLiteral("Anna");
    addTrip(van, other);

    TF_AuswertungVeMo& w = openWithTables(van);
    ASSERT_TRUE(w.RBFahrer->isEnabled());
    QTest::mouseClick(w.RBFahrer, Qt::LeftButton);
    anzeigen();
    EXPECT_EQ(w.gEvalView, TF_AuswertungVeMo::AllDrivers);
    ASSERT_TRUE(w.SGFahrer->isVisible());
    // Three drivers, with "Anna" sorting before "Anna 'A' 100%". The third row has no trips, so
    // its trip count is 0.
    ASSERT_EQ(w.SGFahrer->rowCount(), 3); // every driver, in name order
    // Worked numbers: the span is 08:00-11:00, which is 3 h. Driving is 1 h + 30 min = 1 h 30. The
    // distance is 40 + 12 = 52 km. Standing is 09:00-10:30, which is 1 h 30.
    EXPECT_EQ(rowOf(w.SGFahrer, 1),
              QStringList({anna, "2", "0d 03h 00min", "0d 01h 30min", "52 km", "0d 01h 30min"}));
    EXPECT_EQ(rowOf(w.SGFahrer, 2)[1], "0");

    // One driver by days: the apostrophe and "%" select that driver only.
    choose(w.cbFahrer, anna);
    anzeigen();
    EXPECT_EQ(w.gEvalView, TF_AuswertungVeMo::DriverByDays);
    ASSERT_TRUE(w.SGFahrerTab->isVisible());
    // One row for 06.05.2024 plus the sum row.
    ASSERT_EQ(w.SGFahrerTab->rowCount(), 2);
    EXPECT_EQ(rowOf(w.SGFahrerTab, 0),
              QStringList({"06.05.2024", "08:00", "11:00", "03:00", "01:30", "52", "01:30"}));
    EXPECT_EQ(rowOf(w.SGFahrerTab, 1)[0], "Summe:");

    // One day: trips with the standing row between them and the sum row.
    setDay(w, QDate(2024, 5, 6));
    anzeigen();
    EXPECT_EQ(w.gEvalView, TF_AuswertungVeMo::DriverOneDay);
    ASSERT_TRUE(w.sgFahrten->isVisible());
    const QAbstractItemModel* day = w.sgFahrten->model();
    // The first trip, a standing row for 09:00-10:30, the second trip and the sum row.
    ASSERT_EQ(day->rowCount(), 4);
    EXPECT_EQ(rowOf(day, 1)[9], "Standzeit");
    EXPECT_EQ(rowOf(day, 3)[0], "Summe:");
    // Column 8 holds durations, so the sum row carries the day's driving time of 1 h + 30 min.
    EXPECT_EQ(rowOf(day, 3)[8], "01:30");

    // The vehicle view: kilometres by kind with the private share.
    QTest::mouseClick(w.RBFahrzeug, Qt::LeftButton);
    anzeigen();
    EXPECT_EQ(w.gEvalView, TF_AuswertungVeMo::Vehicles);
    const QAbstractItemModel* vehicles = w.sgFahrten->model();
    ASSERT_EQ(vehicles->rowCount(), 2);
    // One row for the van, then columns by kind. The 12 km of the kind 2 trip stand in their own
    // column, and the other two trips' 40 + 48 = 88 km stand in another. The total is 100 km, and
    // the private share is 12 / 100 = 12,0 %.
    EXPECT_EQ(rowOf(vehicles, 0),
              QStringList({"B-TR 100, Transporter", "0", "12", "0", "88", "100", "12,0 %"}));
    EXPECT_EQ(rowOf(vehicles, 1)[0], "Summe:");

    // Back to the trip list: its own model again, the chosen driver's entries.
    QTest::mouseClick(w.RBFahrten, Qt::LeftButton);
    anzeigen();
    // The trip list puts back the window's own trips() model in place of the evaluation table. The
    // driver choice still filters it, so only the two entries of Anna 'A' 100% remain.
    EXPECT_EQ(w.sgFahrten->model(), &w.trips());
    EXPECT_EQ(rows(), 2);
}

// Every list of the window, the filter lists and the tables, is in German
// order: umlauts with their plain letter, without regard to case.
TEST_F(DriverTimeWindowTest, ListsAndTablesAreInGermanOrder) {
    // Mixed case and leading umlauts: a plain code-point sort would put "Zander" before "zora" and
    // both umlauts last. The expected list has each umlaut sorting with its base letter, without
    // regard to case.
    const QStringList names = {"zora", "Ärzte", "Österreich", "Zander"};
    const QStringList german = {"Ärzte", "Österreich", "Zander", "zora"};
    int km = 100;
    for (const QString& name : names) {
        const int id = vehicle(name);
        // Each name is also used as start and destination, and the next line adds it as purpose,
        // category and driver, so every filter list receives all four names.
        Trip trip{at(2024, 5, 6, 8), at(2024, 5, 6, 9), km, km + 10, name, name};
        trip.purpose = trip.category = trip.driver = name;
        addTrip(id, trip);
        // Each trip's odometer readings continue from the previous one.
        km += 10;
    }
    setSampleIncluded(false);
    TF_AuswertungVeMo& w = openWithTables(0);
    // Keeps only the test's own names, in their current order, so entries the lists hold beyond
    // these four do not disturb the comparison.
    auto ours = [&](const QStringList& texts) {
        QStringList kept = texts;
        kept.removeIf([&](const QString& t) { return !names.contains(t); });
        return kept;
    };
    for (QComboBox* box : {w.cbVon, w.cbNach, w.cbFahrzeug, w.cbFahrer, w.cbZweck, w.cbKategorie})
        EXPECT_EQ(ours(items(box)), german) << box->objectName().toStdString();

    auto firstColumn = [](const QAbstractItemModel* model) {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, 0).data().toString();
        return texts;
    };
    QTest::mouseClick(w.RBFahrer, Qt::LeftButton);
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::AllDrivers);
    EXPECT_EQ(ours(firstColumn(w.SGFahrer->model())), german);

    QTest::mouseClick(w.RBFahrzeug, Qt::LeftButton);
    // With "alle", the vehicle table lists all four vehicles rather than the current one.
    choose(w.cbFahrzeug, "alle");
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::Vehicles);
    EXPECT_EQ(ours(firstColumn(w.sgFahrten->model())), german);
}

// "Druckvorschau" prints the view that is shown, with the window's texts.
TEST_F(DriverTimeWindowTest, EachViewPrintsWhatTheWindowShows) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    Trip trip{at(2024, 5, 6, 8), at(2024, 5, 6, 9), 100, 112};
    trip.driver = QStringLiteral("Anna");
    trip.kind = 2;
    addTrip(van, trip);
    TF_AuswertungVeMo& w = openWithTables(van);
    // A fixed stamp keeps the prepared report independent of the clock.
    const evaluation::ReportStamp stamp{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    // Builds a report request from the window's current state and returns the texts that
    // prepareEvaluationReport gives for index 0. A missing request fails the check and yields an
    // empty list, so the containment checks fail as well.
    auto printed = [&] {
        const auto request = evaluation::currentReport(w);
        EXPECT_TRUE(request.has_value());
        return request ? evaluation::prepareEvaluationReport(*request, stamp).texts(0)
                       : QStringList();
    };

    anzeigen();
    QStringList texts = printed();
    EXPECT_TRUE(texts.contains("Fahrtenbuch"));
    // The 12 km of the kind 2 trip, the private kind.
    EXPECT_TRUE(texts.contains("12 km")) << texts.join(" | ").toStdString(); // privat
    EXPECT_TRUE(texts.contains("kein Filter gesetzt"));

    QTest::mouseClick(w.RBFahrer, Qt::LeftButton);
    anzeigen();
    texts = printed();
    EXPECT_TRUE(texts.contains("Fahrerauswertung"));
    EXPECT_TRUE(texts.contains("Anna"));

    // The vehicle table is limited by the vehicle list, which stays usable
    // in that view; the heading names the one vehicle or all of them.
    const int car = vehicle(QStringLiteral("A-B 1, Kombi"));
    addTrip(car, {at(2024, 5, 7, 8), at(2024, 5, 7, 9), 500, 530});
    QTest::mouseClick(w.RBFahrzeug, Qt::LeftButton);
    EXPECT_TRUE(w.cbFahrzeug->isEnabled());
    // The vehicle view starts with the vehicle the window was opened with.
    EXPECT_EQ(w.cbFahrzeug->currentText(), "B-TR 100, Transporter");
    // Each case picks a vehicle and whether the May date range is on, then gives the expected
    // heading and the first-column entries of the table.
    const struct {
        const char* vehicle;
        bool dates;
        const char* heading;
        QStringList listed;
    } cases[] = {
        {"B-TR 100, Transporter",
         false,
         "Fahrzeug: B-TR 100, Transporter über alle Tage",
         {"B-TR 100, Transporter"}},
        {"B-TR 100, Transporter",
         true,
         "Fahrzeug: B-TR 100, Transporter vom 01.05.2024 bis 31.05.2024",
         {"B-TR 100, Transporter"}},
        {"alle", false, "alle Fahrzeuge über alle Tage", {"A-B 1, Kombi", "B-TR 100, Transporter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        choose(w.cbFahrzeug, QString::fromUtf8(c.vehicle));
        // Both boxes are toggled only when their state differs from the case. The second case
        // turns the range on and the third turns it off again. The dates are set on both
        // transitions, but they only matter while the boxes are checked.
        if (w.cbxAbDat->isChecked() != c.dates) {
            QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
            QTest::mouseClick(w.cbxAnDat, Qt::LeftButton);
            w.dtpAbDat->setDate(QDate(2024, 5, 1));
            w.dtpAnDat->setDate(QDate(2024, 5, 31));
        }
        anzeigen();
        const QAbstractItemModel* table = w.sgFahrten->model();
        QStringList listed; // without the sum row
        // Stops before the last row, which is the sum row.
        for (int r = 0; r + 1 < table->rowCount(); ++r)
            listed << table->index(r, 0).data().toString();
        EXPECT_EQ(listed, c.listed);
        texts = printed();
        // A long heading wraps onto a second line.
        EXPECT_TRUE(texts.join(' ').contains(QString::fromUtf8(c.heading)))
            << texts.join(" | ").toStdString();
        // Every listed vehicle name must appear in the printout as its own text.
        for (const QString& name : c.listed)
            EXPECT_TRUE(texts.contains(name)) << name.toStdString();
    }
}

} // namespace
