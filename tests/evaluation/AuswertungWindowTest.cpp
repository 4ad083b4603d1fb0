/*
 * Tests the evaluation window TF_AuswertungVeMo through the evaluation fixture. Each test inserts
 * vehicles and trips, opens the window for a current vehicle, sets filter controls by choose,
 * setText or clicks, and calls anzeigen to run the query, expand the window and fill the trip
 * list. The checks read the list rows and columns, the status bar totals, and the filter values
 * stored after a run (read with stored). Further tests cover how odometer bounds and typed dates
 * are validated, how the view radio buttons enable controls, storing an entry as a standard trip,
 * and the modal details dialog. Messages, questions and beeps go through the scripted dialogs.
 */
#include "EvaluationFixture.h"

#include <QStatusBar>
#include <QTableWidget>

using namespace evaltest;
using evaluation::TripListModel;

TEST_F(EvaluationTest, ListsTheMainWindowsVehicleInDepartureOrderAndStoresTheFilter) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const int car = vehicle(QStringLiteral("A-B 1, Kombi"));
    addTrip(van, {at(2024, 5, 2, 14, 7), at(2024, 5, 2, 15, 30), 12000, 12345,
                  QStringLiteral("Lager"), QStringLiteral("Messe"), 2, QStringLiteral("Besuch"),
                  QStringLiteral("Firma"), QStringLiteral("Anna"), QStringLiteral("Maut bezahlt")});
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 11900, 12000});
    addTrip(car, {at(2024, 5, 1, 10), at(2024, 5, 1, 11), 500, 520});
    // An entry without a driver, as the opening entries are: never listed.
    gConnection->exec(QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, "
                                     "Start, Ziel, Art, Zweck, Kategorie, Bemerkung) "
                                     "VALUES (?, ?, ?, 1, 2, 1, 1, 4, 1, 1, '')"),
                      {van, at(2024, 5, 3, 8), at(2024, 5, 3, 9)});

    // Opens with the given vehicle preselected and the window collapsed until the first run.
    TF_AuswertungVeMo& w = open(van);
    EXPECT_FALSE(w.expanded());
    EXPECT_EQ(w.cbFahrzeug->currentText(), "B-TR 100, Transporter");
    // The vehicle list starts with "alle" and then lists the names alphabetically.
    EXPECT_EQ(items(w.cbFahrzeug), (QStringList{"alle", "A-B 1, Kombi", "B-TR 100, Transporter"}));
    EXPECT_EQ(items(w.cbBemerkung), (QStringList{"alle", "ja", "keine"}));
    EXPECT_EQ(items(w.cbArt),
              (QStringList{"alle", "Arbeitsweg", "geschäftlich", "privat", "unzugeordnet"}));
    anzeigen();

    EXPECT_TRUE(w.expanded());
    ASSERT_EQ(rows(), 2);
    // Row 0 is the trip added second, because the list is ordered by departure. Trips added
    // without names show the default places, "keine Angabe", the category "Standard" and kind G. A
    // remark shows as "x"; no remark shows as a blank.
    EXPECT_EQ(w.trips().rowTexts(0),
              (QStringList{"01.05.2024 08:00:00", "09:00:00", "Büro", "Kunde", "11900", "12000",
                           "B-TR 100, Transporter", "keine Angabe", "keine Angabe", "Standard", "G",
                           " "}));
    EXPECT_EQ(w.trips().rowTexts(1),
              (QStringList{"02.05.2024 14:07:00", "15:30:00", "Lager", "Messe", "12000", "12345",
                           "B-TR 100, Transporter", "Anna", "Besuch", "Firma", "P", "x"}));
    EXPECT_EQ(w.sbAnzahl->text(), "Anzahl Fahrten: 2");
    // (12000 - 11900) + (12345 - 12000) = 100 + 345 = 445 km.
    EXPECT_EQ(w.sbKilometer->text(), "Kilometer: 445");
    EXPECT_TRUE(w.sbFahrten->isVisible());
    EXPECT_EQ(w.gEvalView, 0);
    EXPECT_EQ(w.gDateFromText, "1.1.2002");
    // With the date boxes unchecked, the range runs from the stored earliest date to the current
    // day.
    EXPECT_EQ(w.gDateToText, "03.06.2024");
    EXPECT_TRUE(w.btDetails->isEnabled());
    EXPECT_TRUE(w.btStammfahrt->isEnabled());
    EXPECT_FALSE(w.btExport->isEnabled()) << "no print preview yet";

    EXPECT_EQ(stored("KFZ"), "B-TR 100, Transporter");
    EXPECT_EQ(stored("AbDat"), "1.1.2002");
    EXPECT_EQ(stored("AnDat"), "03.06.2024");
    // Empty odometer fields are stored as the full range 0 to 3000000.
    EXPECT_EQ(stored("km_ab"), "0");
    EXPECT_EQ(stored("km_an"), "3000000");
    EXPECT_EQ(stored("Von"), "alle");
    EXPECT_EQ(stored("Bemerkung"), "alle");

    // The report selection holds the same entries, with names.
    db::Recordset report = gConnection->query(w.gTripSql.sql, w.gTripSql.params);
    ASSERT_EQ(report.rowCount(), 2);
    report.moveFirst();
    report.moveNext();
    EXPECT_EQ(report["Start"].asString(), "Lager");
    EXPECT_EQ(report["Fahrer"].asString(), "Anna");
    EXPECT_EQ(report["Art"].asString(), "P");
    EXPECT_EQ(report["ID"].asInt(), w.TripIds()[1]);

    choose(w.cbFahrzeug, "alle");
    anzeigen();
    // Three rows in departure order: the van at 08:00 and the other car at 10:00 on 1 May, then
    // the van on 2 May.
    EXPECT_EQ(column(TripListModel::Fahrzeug),
              (QStringList{"B-TR 100, Transporter", "A-B 1, Kombi", "B-TR 100, Transporter"}));
}

TEST_F(EvaluationTest, OpensCentredOnTheMainWindow) {
    gCurrentVehicleID = vehicle(QStringLiteral("B-TR 100, Transporter"));
    QWidget mainWindow;
    mainWindow.setGeometry(60, 40, 700, 500);
    mainWindow.show();
    TF_AuswertungVeMo w(dialogs, clock, &mainWindow);
    // Shown twice, with the main window moved between the shows, so the second show must centre on
    // the new position.
    for (int shown = 0; shown < 2; ++shown) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QPoint offset = w.frameGeometry().center() - mainWindow.frameGeometry().center();
        const QRect placed = w.frameGeometry();
        // Allows 2 pixels in total between the two centres.
        EXPECT_LE(offset.manhattanLength(), 2)
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        w.close();
        mainWindow.move(50, 80); // the next show follows it
    }
}

// The sample vehicle (ID 1) takes part only when the options say so.
TEST_F(EvaluationTest, SampleVehicleRule) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    // Vehicle ID 1 is the sample vehicle, which the options include or leave out.
    addTrip(1, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 15000, 15010});
    addTrip(van, {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 10000, 10020});

    struct Case {
        bool included;
        int current;
        QStringList vehicles;
        QString shown;
        QStringList listed;
    };
    const QString sample = QStringLiteral("P-TR 000, Musterfahrzeug");
    const QString transporter = QStringLiteral("B-TR 100, Transporter");
    // Each case gives the option, the main window's vehicle, the expected vehicle list, the
    // preselected entry and the vehicles in the resulting list.
    const Case cases[] = {
        // Left out: the main window's sample vehicle is not in the list, so
        // the list and the filter say "alle" and the sample's entries stay out.
        {false, 1, {"alle", transporter}, "alle", {transporter}},
        {false, van, {"alle", transporter}, transporter, {transporter}},
        {true, 1, {"alle", transporter, sample}, sample, {sample}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.included ? "Muster set" : "Muster not set");
        // Set before open, so the vehicle list is built according to it.
        setSampleIncluded(c.included);
        TF_AuswertungVeMo& w = open(c.current);
        EXPECT_EQ(items(w.cbFahrzeug), c.vehicles);
        EXPECT_EQ(w.cbFahrzeug->currentText(), c.shown);
        anzeigen();
        EXPECT_EQ(column(TripListModel::Fahrzeug), c.listed);
        if (c.included) {
            choose(w.cbFahrzeug, "alle");
            anzeigen();
            EXPECT_EQ(column(TripListModel::Fahrzeug), (QStringList{sample, transporter}));
        }
        // Closed so the next case's open rebuilds the list with the new option.
        w.close();
    }
}

TEST_F(EvaluationTest, EmptyListDisablesWhatNeedsAnEntry) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    TF_AuswertungVeMo& w = open(van);
    anzeigen();

    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(w.sbAnzahl->text(), "Anzahl Fahrten: 0");
    EXPECT_EQ(w.sbKilometer->text(), "Kilometer: 0");
    // With no rows, every button that needs an entry is disabled.
    for (QPushButton* b : {w.btDetails, w.btStammfahrt, w.btExport, w.btCsv})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A double click on the empty list opens no details.
    QTest::mouseDClick(w.sgFahrten->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(w.details().isVisible());
}

// Names with quotes, wildcards and a backslash are looked up by their ID and
// stored as they stand.
TEST_F(EvaluationTest, FiltersOnNamesWithQuotesAndWildcards) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const QString apostrophe = QStringLiteral("O'Briens Hof");
    // Holds a percent sign, an underscore, a backslash and double quotes.
    const QString wildcards = QStringLiteral("100%_Halle\\\"Nord\"");
    const QString driver = QStringLiteral("D'Artagnan");
    const QString remark = QStringLiteral("it's 50% \\ \"so\"");
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 100, 110, QStringLiteral("Büro"),
                  apostrophe, 4, "keine Angabe", "Standard", driver, remark});
    addTrip(van,
            {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 110, 130, wildcards, QStringLiteral("Büro")});
    // The places "O" and "100" are prefixes of the two odd names. Getting exactly one row proves
    // the filters match by ID and not by pattern.
    addTrip(van, {at(2024, 5, 3, 8), at(2024, 5, 3, 9), 130, 140, QStringLiteral("Büro"),
                  QStringLiteral("O")});
    addTrip(van, {at(2024, 5, 4, 8), at(2024, 5, 4, 9), 140, 150, QStringLiteral("100"),
                  QStringLiteral("Büro")});

    TF_AuswertungVeMo& w = open(van);
    choose(w.cbNach, apostrophe);
    anzeigen();
    EXPECT_EQ(column(TripListModel::Nach), QStringList{apostrophe});
    EXPECT_EQ(stored("Nach"), apostrophe);

    // Resets the previous filter so each check uses only the filters chosen after it.
    QTest::mouseClick(w.btVerwerfen, Qt::LeftButton);
    choose(w.cbVon, wildcards);
    // The second trip was added without a driver, so "keine Angabe" still leaves it in the list.
    choose(w.cbFahrer, "keine Angabe");
    anzeigen();
    EXPECT_EQ(column(TripListModel::Von), QStringList{wildcards});
    EXPECT_EQ(stored("Von"), wildcards);

    QTest::mouseClick(w.btVerwerfen, Qt::LeftButton);
    choose(w.cbFahrer, driver);
    choose(w.cbBemerkung, "ja");
    anzeigen();
    EXPECT_EQ(column(TripListModel::Fahrer), QStringList{driver});
    EXPECT_EQ(stored("Fahrer"), driver);
    // The remark comes back from the list byte for byte.
    EXPECT_EQ(QString::fromUtf8(w.trips().remarkUtf8(0)), remark);
}

TEST_F(EvaluationTest, RemarkKindAndOdometerFilters) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 1000, 1010, "Büro", "Kunde", 2,
                  "keine Angabe", "Standard", "keine Angabe", QStringLiteral("Tanken")});
    addTrip(van, {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 1010, 1500, "Büro", "Kunde", 4});
    addTrip(van, {at(2024, 5, 3, 8), at(2024, 5, 3, 9), 1500, 1600, "Büro", "Kunde", 3});

    struct Case {
        const char* remark;
        const char* kind;
        const char* kmFrom;
        const char* kmTo;
        QStringList arrivalKm;
    };
    // Departure km must be at least the lower bound, and arrival km at most the upper bound. For
    // example, " 1010 " to 1500 leaves only the trip from 1010 to 1500, with its blanks ignored.
    const Case cases[] = {
        {"alle", "alle", "", "", {"1010", "1500", "1600"}},
        {"ja", "alle", "", "", {"1010"}},
        {"keine", "alle", "", "", {"1500", "1600"}},
        {"alle", "geschäftlich", "", "", {"1500"}},
        {"alle", "alle", "1010", "", {"1500", "1600"}},
        {"alle", "alle", "", "1500", {"1010", "1500"}},
        {"alle", "alle", " 1010 ", "1500", {"1500"}},
    };
    TF_AuswertungVeMo& w = open(van);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remark) + " " + c.kind + " " + c.kmFrom + "-" + c.kmTo);
        // Resets the previous case's filters before this case sets its own.
        QTest::mouseClick(w.btVerwerfen, Qt::LeftButton);
        choose(w.cbBemerkung, QString::fromUtf8(c.remark));
        choose(w.cbArt, QString::fromUtf8(c.kind));
        w.eKMAbf->setText(QString::fromUtf8(c.kmFrom));
        w.eKMAnk->setText(QString::fromUtf8(c.kmTo));
        anzeigen();
        EXPECT_EQ(column(TripListModel::KmAnk), c.arrivalKm);
    }
    // The last run stores the trimmed bounds.
    EXPECT_EQ(stored("km_ab"), "1010");
    EXPECT_EQ(stored("km_an"), "1500");
}

TEST_F(EvaluationTest, OdometerBoundThatIsNotAWholeNumberIsRefused) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 1000, 1010});
    TF_AuswertungVeMo& w = open(van);
    w.activateWindow();

    w.eKMAbf->setFocus();
    // "12 4" is not a whole number; leaving the field with Tab brings up the error.
    QTest::keyClicks(w.eKMAbf, "12 4");
    dialogs.expectMessage("Fehler bei Eingabe");
    QTest::keyClick(w.eKMAbf, Qt::Key_Tab);
    EXPECT_EQ(dialogs.beepCount(), 1);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
    // Focus returns to the field with the bad bound.
    EXPECT_EQ(QApplication::focusWidget(), w.eKMAbf);
    EXPECT_EQ(w.filter().gFilterKmFrom, 0) << "the bound keeps its value";
    // The field takes no letters, so the text stays "12 4".
    QTest::keyClicks(w.eKMAbf, "x");
    EXPECT_EQ(w.eKMAbf->text(), "12 4") << "letters are not taken";

    // "Anzeigen" checks the bound again before anything is stored.
    dialogs.expectMessage("Fehler bei Eingabe");
    // The bound is checked again, and with the error nothing is queried and the window stays
    // collapsed.
    anzeigen();
    EXPECT_FALSE(w.expanded());
    EXPECT_EQ(stored("km_ab"), "0");

    // Return in a filter field runs the evaluation.
    w.eKMAbf->setText("900");
    // Return in the field runs the evaluation. The bound 900 is at most the trip's 1000 km, so the
    // trip is listed.
    QTest::keyClick(w.eKMAbf, Qt::Key_Return);
    EXPECT_TRUE(w.expanded());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(w.filter().gFilterKmFrom, 900);
}

// A bad bound is checked when the user moves on to another filter field or
// presses "Anzeigen"; "Verwerfen" and "Schliessen" take their click.
TEST_F(EvaluationTest, BadOdometerBoundLetsTheButtonsWork) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 1000, 1010});
    TF_AuswertungVeMo& w = open(van);
    // Leaves an invalid bound in the field with focus still in it, so the following click is what
    // moves focus away.
    auto typeBadBound = [&](QLineEdit* edit) {
        edit->setFocus();
        QTest::keyClicks(edit, "12 4");
        ASSERT_EQ(QApplication::focusWidget(), edit);
    };

    typeBadBound(w.eKMAbf);
    // The reset button takes its click despite the bad bound and clears the field.
    QTest::mouseClick(w.btVerwerfen, Qt::LeftButton);
    EXPECT_TRUE(w.eKMAbf->text().isEmpty()) << "the click reset the filter";

    typeBadBound(w.eKMAnk);
    // The close button also takes its click, with no message and no beep.
    QTest::mouseClick(w.btSchliessen, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(dialogs.beepCount(), 0);
    EXPECT_TRUE(dialogs.calls().empty());

    // Reopens the same window, which the fixture holds as w.
    open(van);
    typeBadBound(w.eKMAnk);
    dialogs.expectMessage("Fehler bei Eingabe");
    anzeigen();
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_FALSE(w.expanded()) << "nothing is queried";
    // The failed run stored no filter.
    EXPECT_EQ(stored("AnDat"), "") << "nothing is stored";
    EXPECT_EQ(QApplication::focusWidget(), w.eKMAnk);
}

// Both date boxes take a date typed whole and carry the name of their check box.
TEST_F(EvaluationTest, DateBoxesTakeADateTypedWhole) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 3, 28, 8), at(2024, 3, 28, 9), 100, 110});
    addTrip(van, {at(2024, 3, 29, 8), at(2024, 3, 29, 9), 110, 120});
    TF_AuswertungVeMo& w = open(van);
    EXPECT_EQ(w.dtpAbDat->accessibleName(), "Abfahrt");
    EXPECT_EQ(w.dtpAnDat->accessibleName(), "Ankunft");
    // Checking both boxes enables the two date fields.
    QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
    QTest::mouseClick(w.cbxAnDat, Qt::LeftButton);

    const QDate before(2024, 1, 1), typed(2024, 3, 29);
    const struct {
        QDateEdit* box;
        const char* keys;
        Qt::Key leave;
        QDate expected;
        int beeps;
    } cases[] = {
        {w.dtpAbDat, "29.03.2024", Qt::Key_Tab, typed, 0},
        {w.dtpAbDat, "29.3.24", Qt::Key_Tab, typed, 0},
        {w.dtpAbDat, "290324", Qt::Key_Tab, typed, 0},
        {w.dtpAbDat, "29032024", Qt::Key_Tab, typed, 0},
        {w.dtpAnDat, "3.4.24", Qt::Key_Tab, QDate(2024, 4, 3), 0},
        {w.dtpAbDat, "31.02.2024", Qt::Key_Tab, before, 1},
        {w.dtpAbDat, "01.01.2002", Qt::Key_Tab, before, 1}, // before the earliest date
        {w.dtpAbDat, "2903", Qt::Key_Escape, before, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        {
            // Blocks the box's signals so resetting the start value triggers no slot connected to
            // it.
            const QSignalBlocker blocker(c.box);
            // The end box starts at 1 June, so the date 3.4.24 typed into it lies in range.
            c.box->setDate(c.box == w.dtpAbDat ? before : QDate(2024, 6, 1));
        }
        const int beeps = dialogs.beepCount();
        c.box->setFocus();
        QTest::keyClicks(c.box, c.keys);
        QTest::keyClick(c.box, c.leave);
        EXPECT_EQ(c.box->date(), c.expected);
        EXPECT_EQ(dialogs.beepCount() - beeps, c.beeps);
    }

    // Return takes the date and runs the evaluation with it.
    w.dtpAnDat->setDate(QDate(2024, 6, 1));
    w.dtpAbDat->setFocus();
    QTest::keyClicks(w.dtpAbDat, "29.3.24");
    QTest::keyClick(w.dtpAbDat, Qt::Key_Return);
    EXPECT_EQ(w.filter().gFilterDateFrom, typed);
    ASSERT_TRUE(w.expanded());
    // From 29 March to 1 June only the second trip, arriving at 120 km, is listed.
    EXPECT_EQ(column(TripListModel::KmAnk), QStringList{"120"});
    // The stored date is written with two digits for day and month.
    EXPECT_EQ(stored("AbDat"), "29.03.2024");
}

TEST_F(EvaluationTest, DateRangeKeepsItsOrderAndIncludesBothDays) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 4, 30, 23, 0), at(2024, 4, 30, 23, 59), 100, 110});
    addTrip(van, {at(2024, 5, 1, 0, 0), at(2024, 5, 1, 8), 110, 120});
    addTrip(van,
            {at(2024, 5, 2, 22, 0), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)), 120, 130});
    addTrip(van, {at(2024, 5, 2, 23, 30), at(2024, 5, 3, 0, 10), 130, 140});

    TF_AuswertungVeMo& w = open(van);
    // Unchecked, the start box is disabled and shows 1 January 2004.
    EXPECT_FALSE(w.dtpAbDat->isEnabled());
    EXPECT_EQ(w.dtpAbDat->date(), QDate(2004, 1, 1));
    EXPECT_EQ(w.dtpAnDat->date(), QDate(2024, 6, 3));
    QTest::mouseClick(w.cbxAnDat, Qt::LeftButton);
    EXPECT_TRUE(w.dtpAnDat->isEnabled());
    w.dtpAnDat->setDate(QDate(2024, 5, 2));
    QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
    // A start later than the end is pulled back to the end date.
    w.dtpAbDat->setDate(QDate(2024, 5, 9));
    EXPECT_EQ(w.dtpAbDat->date(), QDate(2024, 5, 2)) << "start takes the end's date";
    w.dtpAbDat->setDate(QDate(2024, 5, 1));
    // An end earlier than the start is pushed forward to the start date.
    w.dtpAnDat->setDate(QDate(2024, 4, 1));
    EXPECT_EQ(w.dtpAnDat->date(), QDate(2024, 5, 1)) << "end takes the start's date";
    w.dtpAnDat->setDate(QDate(2024, 5, 2));

    anzeigen();
    // 1 to 2 May includes the trip at 00:00 on 1 May and the one ending at 23:59:59 on 2 May. The
    // trip departing at 23:30 on 2 May but arriving on 3 May is left out, as is the one on 30
    // April.
    EXPECT_EQ(column(TripListModel::KmAnk), (QStringList{"120", "130"}));
    EXPECT_EQ(stored("AbDat"), "01.05.2024");
    EXPECT_EQ(stored("AnDat"), "02.05.2024");

    QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
    QTest::mouseClick(w.cbxAnDat, Qt::LeftButton);
    anzeigen();
    EXPECT_EQ(rows(), 4) << "unchecked boxes select every day up to today";
}

TEST_F(EvaluationTest, VerwerfenResetsTheFilterButKeepsVehicleAndList) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const int car = vehicle(QStringLiteral("A-B 1, Kombi"));
    addTrip(car, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 100, 110});
    TF_AuswertungVeMo& w = open(van);
    // Sets several filters so the reset can be checked field by field.
    choose(w.cbFahrzeug, "A-B 1, Kombi");
    choose(w.cbVon, "Büro");
    w.eKMAnk->setText("5000");
    QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
    anzeigen();
    ASSERT_EQ(rows(), 1);

    // The reset keeps the chosen vehicle and the shown list but clears places, bounds and dates.
    QTest::mouseClick(w.btVerwerfen, Qt::LeftButton);
    EXPECT_EQ(w.cbFahrzeug->currentText(), "A-B 1, Kombi");
    EXPECT_EQ(w.filter().gFilterVehicle, car);
    EXPECT_EQ(w.cbVon->currentText(), "alle");
    EXPECT_EQ(w.filter().gFilterFrom, std::nullopt);
    EXPECT_TRUE(w.eKMAnk->text().isEmpty());
    EXPECT_FALSE(w.cbxAbDat->isChecked());
    EXPECT_FALSE(w.dtpAbDat->isEnabled());
    EXPECT_EQ(rows(), 1) << "the shown list stays";
}

TEST_F(EvaluationTest, ViewsEnableTheirControlsAndVehicleViewShowsNothing) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 100, 110});
    TF_AuswertungVeMo& w = open(van);
    // The driver view is disabled and explains why in its tooltip.
    EXPECT_FALSE(w.RBFahrer->isEnabled()) << "no driver time tables yet";
    EXPECT_EQ(w.RBFahrer->toolTip(), "noch nicht verfügbar");
    const QList<QWidget*> tripOnly = {w.cbVon,       w.cbNach,     w.eKMAbf,
                                      w.eKMAnk,      w.cbFahrzeug, w.cbZweck,
                                      w.cbKategorie, w.cbArt,      w.cbBemerkung};

    anzeigen();
    const QSize tripListSize = w.size();
    // In the vehicle view, cbFahrzeug is the only trip-only control still enabled; the driver box
    // and dates also stay enabled.
    QTest::mouseClick(w.RBFahrzeug, Qt::LeftButton);
    ASSERT_TRUE(w.RBFahrzeug->isChecked());
    for (QWidget* c : tripOnly)
        EXPECT_EQ(c->isEnabled(), c == w.cbFahrzeug) << c->objectName().toStdString();
    EXPECT_TRUE(w.cbFahrer->isEnabled());
    EXPECT_TRUE(w.cbxAbDat->isEnabled());

    // The vehicle view shows neither the list nor its status bar, and the window is narrower than
    // with the trip list.
    anzeigen();
    EXPECT_FALSE(w.sgFahrten->isVisible());
    EXPECT_FALSE(w.sbFahrten->isVisible());
    EXPECT_FALSE(w.btDetails->isEnabled());
    EXPECT_FALSE(w.btStammfahrt->isEnabled());
    EXPECT_LT(w.width(), tripListSize.width());

    QTest::mouseClick(w.RBFahrten, Qt::LeftButton);
    for (QWidget* c : tripOnly)
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    anzeigen();
    EXPECT_TRUE(w.sgFahrten->isVisible());
    EXPECT_EQ(w.size(), tripListSize);
    // The trip list view always has a height of 556.
    EXPECT_EQ(tripListSize.height(), 556);

    // Every show starts collapsed with the filter reset.
    w.close();
    // Reopening shows the window collapsed, less than 300 high.
    open(van);
    EXPECT_FALSE(w.expanded());
    EXPECT_FALSE(w.sgFahrten->isVisible());
    EXPECT_LT(w.height(), 300);
}

TEST_F(EvaluationTest, AlsStammfahrtStoresTheSelectedEntryOnce) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 100, 110});
    addTrip(van, {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 110, 155, QStringLiteral("Lager"),
                  QStringLiteral("Messe"), 3, QStringLiteral("Besuch"), QStringLiteral("Firma")});
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    // Selects the 2 May trip from 110 to 155 km, so the standard trip gets KM 45.
    w.sgFahrten->selectRow(1);

    // Answering No stores nothing.
    dialogs.answerQuestion(false, "Die selektierte Fahrt als Stammfahrt festlegen?");
    QTest::mouseClick(w.btStammfahrt, Qt::LeftButton);
    EXPECT_EQ(rowCount("T_STAMMFAHRTEN"), 0);

    dialogs.answerQuestion(true, "Die selektierte Fahrt als Stammfahrt festlegen?");
    QTest::mouseClick(w.btStammfahrt, Qt::LeftButton);
    db::Recordset st = gConnection->query(
        QStringLiteral("SELECT Von, Nach, KM, Zweck, Kategorie, Art FROM T_STAMMFAHRTEN"));
    ASSERT_EQ(st.rowCount(), 1);
    EXPECT_EQ(st["Von"].asInt(), idOfName("T_Orte", "Lager"));
    EXPECT_EQ(st["Nach"].asInt(), idOfName("T_Orte", "Messe"));
    EXPECT_EQ(st["KM"].asInt(), 45);
    EXPECT_EQ(st["Zweck"].asInt(), idOfName("T_Zweck", "Besuch"));
    EXPECT_EQ(st["Kategorie"].asInt(), idOfName("T_Kategorie", "Firma"));
    EXPECT_EQ(st["Art"].asInt(), 3);

    // Called without a text, so it answers the next question whatever it says.
    dialogs.answerQuestion(true);
    // A second store of the same route warns with one beep and adds no row.
    dialogs.expectMessage("Die Stammfahrt ist bereits vorhanden");
    QTest::mouseClick(w.btStammfahrt, Qt::LeftButton);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
    EXPECT_EQ(dialogs.beepCount(), 1);
    EXPECT_EQ(rowCount("T_STAMMFAHRTEN"), 1);
}

TEST_F(EvaluationTest, DetailsShowTheSelectedEntry) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van,
            {at(2004, 3, 5, 14, 7), at(2004, 3, 5, 15, 30), 12000, 12345, QStringLiteral("Lager"),
             QStringLiteral("Messe"), 4, QStringLiteral("Besuch"), QStringLiteral("Firma"),
             QStringLiteral("Anna"), QStringLiteral("Zwei Zeilen\nBemerkung")});
    // Saved without times: the arrival carries the placeholder date.
    addTrip(van, {at(2004, 3, 1, 0), at(2002, 1, 1, 0), 12345, 12400});
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    ASSERT_EQ(rows(), 2);
    // Row 0 is the trip without times, because it departs on 1 March, before 5 March.
    EXPECT_EQ(cell(0, TripListModel::Abfahrt), "");
    EXPECT_EQ(cell(0, TripListModel::Ankunft), "");

    TF_Details& d = w.details();
    // Ekm shows the trip's distance: 12345 - 12000 = 345.
    doubleClickRow(1);
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.windowTitle(), "Details");
    EXPECT_EQ(d.EAbfahrt->text(), "14:07");
    EXPECT_EQ(d.EAnkunft->text(), "15:30");
    EXPECT_TRUE(d.Kalender->isVisible());
    EXPECT_EQ(d.Kalender->selectedDate(), QDate(2004, 3, 5));
    EXPECT_EQ(d.cbVon->currentText(), "Lager");
    EXPECT_EQ(d.Cbnach->currentText(), "Messe");
    EXPECT_EQ(d.EkmStand->text(), "12345");
    EXPECT_EQ(d.Ekm->text(), "345");
    EXPECT_EQ(d.Cbzweck->currentText(), "Besuch");
    EXPECT_EQ(d.CbKategorie->currentText(), "Firma");
    // The driver box holds only the entry's own driver.
    EXPECT_EQ(d.CbFahrer->count(), 1);
    EXPECT_EQ(d.CbFahrer->currentText(), "Anna");
    // The kind stored as 4 appears at index 3.
    EXPECT_EQ(d.kindIndex(), 3);
    EXPECT_EQ(d.MBemerkungen->toPlainText(), "Zwei Zeilen\nBemerkung");
    // The details are read-only; only the cancel button is enabled.
    EXPECT_FALSE(d.cbVon->isEnabled());
    EXPECT_TRUE(d.btAbbrechen->isEnabled());
    QTest::mouseClick(d.btAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());

    w.sgFahrten->selectRow(0);
    // The button opens the same dialog for the selected row.
    QTest::mouseClick(w.btDetails, Qt::LeftButton);
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(d.EAbfahrt->text().isEmpty());
    // Empty times come without an input mask, and the date controls are hidden.
    EXPECT_TRUE(d.EAbfahrt->inputMask().isEmpty());
    EXPECT_TRUE(d.EAnkunft->text().isEmpty());
    EXPECT_FALSE(d.Kalender->isVisible());
    EXPECT_FALSE(d.LDatum->isVisible());
    // 12400 - 12345 = 55.
    EXPECT_EQ(d.Ekm->text(), "55");
    EXPECT_TRUE(d.MBemerkungen->toPlainText().isEmpty());
    d.close();
}
