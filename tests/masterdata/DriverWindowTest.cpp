// Driver management driven through the real window offscreen.
#include "masterdata/Fahrermaske.h"

#include "app/ErrorReporter.h"
#include "app/global.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestRows.h"
#include "tests/support/WorkDir.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture that drives the TF_Fahrer window with real mouse and key events against the work
// directory's database. SetUp empties T_Fahrer and adds two vehicles, car and van, that the tests
// attach trips to. The window is created only by open(), so each test can prepare rows before the
// first load.
class DriverWindowTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        // Sends the window's messages and questions to dialogs, so tests can expect a message or
        // answer a question instead of a modal box stopping the run.
        ErrorReporter::setDialogs(&dialogs);
        // Only the drivers of each test.
        gConnection->exec(QStringLiteral("DELETE FROM T_Fahrer"));
        // The two vehicle names are what the list shows in its last column for a driver's latest
        // trip.
        car = addVehicle(QStringLiteral("B-AB 1, Kombi"));
        van = addVehicle(QStringLiteral("B-CD 2, Transporter"));
    }
    void TearDown() override {
        // The window goes first, while the dialogs are still hooked up and before the base fixture
        // tears its state down.
        window.reset();
        ErrorReporter::setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    int addVehicle(const QString& name) {
        // Only the vehicle name varies; the other columns are fixed. The new ID comes from
        // lastInsertId.
        gConnection->exec(QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID, "
                                         "Abgeschlossen) VALUES (?, 0, 0, -1, 0)"),
                          {name});
        return int(gConnection->lastInsertId());
    }
    // The remark defaults to an empty string; passing QVariant() stores Null instead, which the
    // list test uses for Bernd.
    int addDriver(const QString& name, const QVariant& remark = QString()) {
        gConnection->exec(QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) "
                                         "VALUES (?, ?)"),
                          {name, remark});
        return int(gConnection->lastInsertId());
    }
    // Departure is one hour before arrival and the distance is km 0 to 10. For example, kJune
    // gives a departure of 14.06.2024 07:15:20. Only the arrival matters for the list's
    // latest-arrival column.
    void addTrip(int driver, int vehicle, const QDateTime& arrival) {
        gConnection->exec(QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, "
                                         "Art, Zweck, Fahrer, Bemerkung) "
                                         "VALUES (?, ?, ?, 0, 10, 4, 1, ?, '')"),
                          {vehicle, arrival.addSecs(-3600), arrival, driver});
    }
    // Returns an invalid QVariant when no row has this id, which is how the delete tests tell that
    // a driver is gone. Otherwise it returns the named column, Null included.
    QVariant driverColumn(int id, const char* column) {
        db::Recordset set = gConnection->query(
            QStringLiteral("SELECT Bezeichnung, Bemerkung FROM T_Fahrer WHERE ID=?"), {id});
        return set.isEmpty() ? QVariant() : set[QString::fromLatin1(column)].value();
    }

    // Reuses one window across calls. Each call shows and activates it and waits until it is
    // active, because the tests rely on activation reloading the list.
    TF_Fahrer& open() {
        if (!window)
            window = std::make_unique<TF_Fahrer>(dialogs);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    QTableWidget* grid() { return window->SGFahrer; }
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < grid()->columnCount(); ++c)
            cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QStringLiteral("<none>"));
        return cells;
    }
    // Returns the first row whose column 0 matches, so with duplicate names the upper row wins. If
    // nothing matches, it records a failure and returns -1.
    int rowOf(const QString& name) {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0)->text() == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    // Clicks the centre of the name cell on the viewport, so selection goes through the same mouse
    // path a user takes.
    void clickRow(const QString& name) {
        const int r = rowOf(name);
        const QRect cell = grid()->visualItemRect(grid()->item(r, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Clears the field with select-all and Delete, then sends each character as text with
    // Key_unknown. This way letters such as ü or ß arrive without needing a key mapping.
    void typeName(const QString& text) {
        window->EName->setFocus();
        window->EName->selectAll();
        QTest::keyClick(window->EName, Qt::Key_Delete);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window->EName, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // Ctrl+End puts the cursor after the existing text, so the typed text is appended rather than
    // replacing it. A newline is sent as a Return key press to start a new line.
    void typeRemark(const QString& text) {
        window->mBemerkung->setFocus();
        QTest::keyClick(window->mBemerkung, Qt::Key_End, Qt::ControlModifier);
        for (QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(window->mBemerkung, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, window->mBemerkung, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Enabled state of Anlegen, Speichern, Verwerfen, Löschen.
    QString buttons() {
        // Builds one digit per button in the order BtNeu, BtSpeichern, BtVerwerfen, BtLoeschen.
        // For example, "1010" means Anlegen and Verwerfen are enabled.
        QString s;
        for (QPushButton* b :
             {window->BtNeu, window->BtSpeichern, window->BtVerwerfen, window->BtLoeschen})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Compares with a plain equals and no GERMAN_NOCASE collation, so the count reflects the exact
    // stored spelling.
    int driversNamed(const QString& name) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM T_Fahrer WHERE Bezeichnung=?"), {name})
            .toInt();
    }

    int car = 0;
    int van = 0;
    // Stays null until open(); TearDown resets it.
    std::unique_ptr<TF_Fahrer> window;
};

// kJune carries seconds, so the list shows them. A midnight arrival, like Carl's, is expected to
// show the date alone.
const QDateTime kMay(QDate(2024, 5, 2), QTime(17, 30));
const QDateTime kJune(QDate(2024, 6, 14), QTime(8, 15, 20));

} // namespace

// Anna has three trips and the newest, in the van, is inserted first, so the list must pick the
// latest arrival rather than the last row read. Bernd has no trips and Carl has one.
TEST_F(DriverWindowTest, ListShowsCountsAndTheLatestArrivalWithItsVehicle) {
    const int anna = addDriver(QStringLiteral("Anna Ärmel"), QStringLiteral("Springerin"));
    addDriver(QStringLiteral("Bernd"), QVariant()); // remark Null
    const int carl = addDriver(QStringLiteral("Carl"), QString());
    // The latest arrival is stored first, so the last row returned is not it.
    addTrip(anna, van, kJune);
    addTrip(anna, car, kMay);
    addTrip(anna, car, kMay.addDays(-30));
    addTrip(carl, car, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));

    open();
    // Five columns are expected: name, remark, trip count, latest arrival and vehicle of that
    // trip.
    EXPECT_EQ(grid()->horizontalHeader()->count(), 5);
    EXPECT_EQ(grid()->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("letzte Fahrt Ankunft"));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(row(0), (QStringList{"Anna Ärmel", "Springerin", "3", "14.06.2024 08:15:20",
                                   "B-CD 2, Transporter"}));
    // No entries: "0" and empty cells, nothing left over from the row above.
    EXPECT_EQ(row(1), (QStringList{"Bernd", "", "0", "", ""}));
    EXPECT_EQ(row(2), (QStringList{"Carl", "", "1", "01.03.2024", "B-AB 1, Kombi"}));
}

TEST_F(DriverWindowTest, ListIsInGermanOrder) {
    // Mixed case and umlauts: the expected order sorts Ä with A and Ö with O and ignores case, so
    // "anna" comes before "Ärzte".
    for (const char* name : {"zora", "Zander", "Österreich", "anna", "Ärzte", "Otto", "Bernd"})
        addDriver(QString::fromUtf8(name));
    open();
    QStringList names;
    for (int r = 0; r < grid()->rowCount(); ++r)
        names << grid()->item(r, 0)->text();
    EXPECT_EQ(names,
              (QStringList{"anna", "Ärzte", "Bernd", "Österreich", "Otto", "Zander", "zora"}));
}

TEST_F(DriverWindowTest, EmptyTableShowsTheHeaderOnlyAndEveryActivationReloads) {
    open();
    EXPECT_EQ(grid()->rowCount(), 0);
    // This half-typed name must be gone after the window is activated again.
    typeName(QStringLiteral("Halb getippt"));

    addDriver(QStringLiteral("Dora"));
    // Activating another window and then the driver window again must reload the list, so that
    // Dora, added meanwhile, appears.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    open();
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(window->EName->text().isEmpty());
    EXPECT_TRUE(window->newEntryMode());
}

TEST_F(DriverWindowTest, ButtonStatesFollowTheModes) {
    const int busy = addDriver(QStringLiteral("Fahrer mit Fahrt"));
    addDriver(QStringLiteral("Fahrer ohne Fahrt"));
    addTrip(busy, car, kMay);
    open();
    EXPECT_EQ(buttons(), "1000") << "after loading";

    // Typing only a remark in new-entry mode enables Verwerfen but not Speichern.
    typeRemark(QStringLiteral("x"));
    EXPECT_EQ(buttons(), "1010") << "a remark in new-entry mode does not enable Speichern";
    click(window->BtVerwerfen);
    EXPECT_EQ(buttons(), "1000");
    EXPECT_TRUE(window->mBemerkung->toPlainText().isEmpty());

    // Selecting a driver who has a trip leaves new-entry mode, and Löschen stays off.
    clickRow(QStringLiteral("Fahrer mit Fahrt"));
    EXPECT_FALSE(window->newEntryMode());
    EXPECT_EQ(buttons(), "1010") << "a driver with an entry cannot be deleted";
    clickRow(QStringLiteral("Fahrer ohne Fahrt"));
    EXPECT_EQ(window->EName->text(), QStringLiteral("Fahrer ohne Fahrt"));
    EXPECT_EQ(buttons(), "1011");
    typeRemark(QStringLiteral("y"));
    EXPECT_EQ(buttons(), "1111");
    // Changing the name after the remark keeps Speichern enabled but turns Löschen off.
    typeName(QStringLiteral("Neuer Name"));
    EXPECT_EQ(buttons(), "1110") << "a changed name disables Löschen";
    click(window->BtVerwerfen);
    EXPECT_EQ(buttons(), "1000");
    EXPECT_TRUE(window->newEntryMode());
}

TEST_F(DriverWindowTest, AnlegenStoresAwkwardNamesAndSeveralLinesVerbatim) {
    addDriver(QStringLiteral("Maier"));
    open();
    const QString remark = QStringLiteral("erste Zeile\nzweite Zeile mit 'Quote'");
    // Quotes, % and _ are special in SQL strings and LIKE patterns; each name must be stored and
    // found exactly as typed.
    for (const QString& name :
         {QStringLiteral("O'Brien \"Bob\""), QStringLiteral("100% Müller"), QStringLiteral("Ma_er"),
          QStringLiteral("Ma%er"), QStringLiteral("Jürgen Größ")}) {
        typeName(name);
        typeRemark(remark);
        click(window->BtNeu);
        const int id = idOfName(QStringLiteral("T_Fahrer"), name);
        ASSERT_NE(id, 0) << name.toStdString();
        EXPECT_EQ(driverColumn(id, "Bemerkung").toString(), remark);
        EXPECT_TRUE(window->EName->text().isEmpty()) << "new-entry mode after storing";
    }
    // One preset driver, Maier, plus the five just stored.
    EXPECT_EQ(rowCount(QStringLiteral("T_Fahrer")), 6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();

    // The list shows the remark on one line; selecting the row brings back
    // all lines, and storing them unchanged keeps them.
    EXPECT_EQ(row(rowOf(QStringLiteral("Ma_er")))[1],
              QStringLiteral("erste Zeile ¶ zweite Zeile mit 'Quote'"));
    // Selecting the row must bring back the remark with its real newline, not the " ¶ " the list
    // shows.
    clickRow(QStringLiteral("Ma_er"));
    EXPECT_EQ(window->mBemerkung->toPlainText(), remark);
    typeRemark(QStringLiteral("!"));
    click(window->BtSpeichern);
    EXPECT_EQ(
        driverColumn(idOfName(QStringLiteral("T_Fahrer"), QStringLiteral("Ma_er")), "Bemerkung")
            .toString(),
        remark + QStringLiteral("!"));
}

TEST_F(DriverWindowTest, AnlegenRefusesEmptyAndExistingNames) {
    addDriver(QStringLiteral("Jürgen Müller"));
    open();
    struct Case {
        QString name;
        QString message;
    };
    // An empty or blank name asks for a name. The existing name in any case, or with blanks around
    // it, is reported as taken.
    const Case cases[] = {
        {QString(), QStringLiteral("Bitte geben Sie einen Namen ein.")},
        {QStringLiteral("   "), QStringLiteral("Bitte geben Sie einen Namen ein.")},
        {QStringLiteral("Jürgen Müller"), QStringLiteral("Fahrer ist bereits vorhanden")},
        {QStringLiteral("JÜRGEN MÜLLER"), QStringLiteral("Fahrer ist bereits vorhanden")},
        {QStringLiteral(" jürgen müller "), QStringLiteral("Fahrer ist bereits vorhanden")},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.expectMessage(c.message);
        typeName(c.name);
        click(window->BtNeu);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
        // After a refusal, focus returns to the name field.
        EXPECT_EQ(QApplication::focusWidget(), window->EName);
        EXPECT_EQ(window->EName->text(), c.name) << "the typed name stays for correcting";
        EXPECT_EQ(rowCount(QStringLiteral("T_Fahrer")), 1);
    }
    // A name with blanks around it is stored without them.
    typeName(QStringLiteral("  Jürgen Müller jun. "));
    click(window->BtNeu);
    EXPECT_EQ(driversNamed(QStringLiteral("Jürgen Müller jun.")), 1);
}

TEST_F(DriverWindowTest, SpeichernRenamesByIdAndEntriesAndCardsFollow) {
    // Two rows with one name, as older data may hold: only the selected one changes.
    const int first = addDriver(QStringLiteral("Hans"), QStringLiteral("erster"));
    const int second = addDriver(QStringLiteral("Hans"), QStringLiteral("zweiter"));
    addTrip(second, car, kMay);
    gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES ('4711', ?)"), {second});
    open();
    // Both rows are named Hans, so rowOf would always find the upper one; setCurrentCell picks the
    // second row directly.
    grid()->setCurrentCell(1, 0); // the keyboard selects the second "Hans"
    EXPECT_EQ(window->mBemerkung->toPlainText(), QStringLiteral("zweiter"));
    typeName(QStringLiteral("Hans Zweiter"));
    click(window->BtSpeichern);

    EXPECT_EQ(driverColumn(first, "Bezeichnung").toString(), QStringLiteral("Hans"));
    EXPECT_EQ(driverColumn(second, "Bezeichnung").toString(), QStringLiteral("Hans Zweiter"));
    // The trip and the card still refer to the same ID after the rename, so renaming by ID keeps
    // them attached.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_vemo WHERE Fahrer=?"), {second}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fahrer FROM T_CF WHERE CF='4711'")), second);
    EXPECT_EQ(row(rowOf(QStringLiteral("Hans Zweiter")))[2], QStringLiteral("1"));
    EXPECT_TRUE(window->newEntryMode());
}

TEST_F(DriverWindowTest, SpeichernRefusesAnotherDriversNameButAllowsItsOwnInOtherCase) {
    const int eva = addDriver(QStringLiteral("Eva Öztürk"));
    addDriver(QStringLiteral("Udo"));
    open();
    clickRow(QStringLiteral("Udo"));
    dialogs.expectMessage(QStringLiteral("Fahrer ist bereits vorhanden"));
    typeName(QStringLiteral("EVA ÖZTÜRK"));
    click(window->BtSpeichern);
    // Udo still exists, so the rename to another driver's name was refused.
    EXPECT_EQ(driversNamed(QStringLiteral("Udo")), 1);
    EXPECT_FALSE(window->newEntryMode()) << "the fields stay for correcting";

    clickRow(QStringLiteral("Eva Öztürk"));
    // Renaming Eva to her own name in other case is allowed, because the only match is her own
    // row.
    typeName(QStringLiteral("eva öztürk"));
    click(window->BtSpeichern);
    EXPECT_EQ(driverColumn(eva, "Bezeichnung").toString(), QStringLiteral("eva öztürk"));
}

TEST_F(DriverWindowTest, LoeschenAsksAndDeletesOnlyTheSelectedDriverWithHisCards) {
    const int keep = addDriver(QStringLiteral("Zoe"));
    const int gone = addDriver(QStringLiteral("Zoe"));
    gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES ('99', ?)"), {gone});
    gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES ('98', ?)"), {keep});
    open();
    // Row 1 is the second Zoe, gone, whose card is 99.
    grid()->setCurrentCell(1, 0);

    // The first answer is No. The question text mentions the card assignment because this driver
    // has one.
    dialogs.answerQuestion(false, QStringLiteral("Wollen Sie den Fahrer wirklich löschen?\n\n"
                                                 "Der Fahrer ist einer Speicherkarte zugeordnet. "
                                                 "Diese Zuordnung wird mit ihm gelöscht"));
    click(window->BtLoeschen);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Achtung"));
    EXPECT_EQ(dialogs.calls()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(dialogs.calls()[0].defaultNo);
    // After No, both drivers and both cards remain, and the selection is kept.
    EXPECT_EQ(rowCount(QStringLiteral("T_Fahrer")), 2);
    EXPECT_EQ(rowCount(QStringLiteral("T_CF")), 2);
    EXPECT_FALSE(window->newEntryMode());

    dialogs.answerQuestion(true);
    click(window->BtLoeschen);
    EXPECT_FALSE(driverColumn(gone, "Bezeichnung").isValid());
    EXPECT_TRUE(driverColumn(keep, "Bezeichnung").isValid());
    // The card of the deleted driver is free for the next import to assign;
    // the other driver's card stays his.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_CF WHERE CF='99'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fahrer FROM T_CF WHERE CF='98'")), keep);
    EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(DriverWindowTest, LoeschenOfADriverWithoutCardsAsksThePlainQuestion) {
    addDriver(QStringLiteral("Ida"));
    open();
    clickRow(QStringLiteral("Ida"));
    dialogs.answerQuestion(false);
    click(window->BtLoeschen);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Wollen Sie den Fahrer wirklich löschen?"));
}

// The driver and his card assignments go together or not at all.
TEST_F(DriverWindowTest, LoeschenThatCannotEndTheCardAssignmentKeepsTheDriver) {
    const int driver = addDriver(QStringLiteral("Ida"));
    gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES ('99', ?)"), {driver});
    // Refusing DELETE on T_CF makes the card step fail, and the expected report is "Datenträger
    // voll". The driver row must survive as well.
    testsupport::refuseWrites("T_CF", "DELETE");
    open();
    clickRow(QStringLiteral("Ida"));
    dialogs.answerQuestion(true);
    dialogs.expectMessage(QStringLiteral("Datenträger voll"));
    click(window->BtLoeschen);
    EXPECT_TRUE(driverColumn(driver, "Bezeichnung").isValid());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fahrer FROM T_CF WHERE CF='99'")), driver);
}

TEST_F(DriverWindowTest, LoeschenRefusesADriverWhoGotAnEntryMeanwhile) {
    const int late = addDriver(QStringLiteral("Spät"));
    open();
    clickRow(QStringLiteral("Spät"));
    ASSERT_TRUE(window->BtLoeschen->isEnabled());
    // The trip is added after selection, while Löschen is still enabled, so the delete has to
    // check the database again rather than trust the list.
    addTrip(late, car, kJune); // e.g. saved in the trip entry while the row was selected
    dialogs.answerQuestion(true);
    dialogs.expectMessage(QStringLiteral("nicht gelöscht"));
    click(window->BtLoeschen);
    EXPECT_TRUE(driverColumn(late, "Bezeichnung").isValid());
    // After the refusal, the reloaded list shows Spät with one trip.
    EXPECT_EQ(row(0)[2], QStringLiteral("1"));
}

TEST_F(DriverWindowTest, DatabaseErrorIsReportedAndTheFieldsStay) {
    open();
    typeName(QStringLiteral("Ida"));
    // With INSERT on T_Fahrer refused, Anlegen fails. The typed name stays in the field and no row
    // is stored.
    testsupport::refuseWrites("T_Fahrer", "INSERT");
    dialogs.expectMessage(QStringLiteral("Datenträger voll"));
    click(window->BtNeu);
    EXPECT_EQ(window->EName->text(), QStringLiteral("Ida"));
    EXPECT_EQ(rowCount(QStringLiteral("T_Fahrer")), 0);
}
