#pragma once

#include "entry/Eingabemaske.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestRows.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace entrytest {

// A time in June 2024, the month the tests play in.
inline QDateTime at(int day, int hour, int minute = 0) {
    return db::datetext::wallClock(QDate(2024, 6, day), QTime(hour, minute));
}

// A vehicle's data as the card import and the vehicle forms write it, and the
// trip entry window driven offscreen.
class EntryWindowTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        db::datetext::setLongTimeFormat(QStringLiteral("hh:mm:ss"));
    }
    void TearDown() override {
        if (window)
            window->close();
        window.reset();
        WorkDirTest::TearDown();
    }

    // A vehicle typed in by hand (vehicle management): input method 0 or 2.
    int manualVehicle(const QString& name, int startKm = 12300,
                      const QString& startDate = QStringLiteral("01.06.2024"),
                      int inputMethod = 0) {
        return testsupport::addVehicle(clock, name, startDate, startKm, 0,
                                       QStringLiteral("01.01.2002"), inputMethod);
    }

    // A vehicle created by the card import for device vehicle number deviceId.
    int cardVehicle(int deviceId, const QString& name, int startKm,
                    const QDateTime& start = QDateTime(QDate(2024, 6, 1), QTime(7, 0))) {
        gConnection->exec(QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) "
                                         "VALUES (?, ?, 1, ?)"),
                          {name, startKm, deviceId});
        const int id =
            scalar(QStringLiteral("SELECT ID FROM T_KFZ WHERE KZuFzg=?"), {name}).toInt();
        gConnection->exec(QStringLiteral("INSERT INTO T_VEMO (KFZ, AbDat, AnDat, km_an, Art, "
                                         "Zweck) VALUES (?, ?, ?, ?, 99, 1)"),
                          {id, start, start, startKm});
        return id;
    }

    struct Raw {
        QDateTime start{};
        int startKm = 0;
        QVariant arrival{}; // QDateTime, or Null / " " for none
        int arrivalKm = 0;
        QString kind = QStringLiteral("D");
        QString place{};
        QString reason{};
        QString category{};
        int cf = 0;
        QString cfid = QStringLiteral("1234567");
        int processed = 0;
    };

    // A raw trip as the card import stores it under the card vehicle key.
    qint64 addRaw(const QString& key, const Raw& r) {
        gConnection->exec(
            QStringLiteral("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, "
                           "Zielkm, KFZid, CF, Art, Ort, Grund, Kat, bearbeitet) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.cfid, QDateTime(QDate(2024, 6, 20), QTime(12, 0)), r.start, r.startKm, r.arrival,
             r.arrivalKm, key, r.cf, r.kind, r.place, r.reason, r.category, r.processed});
        return gConnection->lastInsertId();
    }

    static int nameId(const QString& table, const QString& name) {
        return testsupport::nameId(table, name);
    }
    int place(const QString& name) { return nameId(QStringLiteral("T_Orte"), name); }

    void assignDriver(const QString& cfid, const QString& driver) {
        gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES (?, ?)"),
                          {cfid, nameId(QStringLiteral("T_Fahrer"), driver)});
    }

    // A logbook entry as a save writes it.
    using Trip = testsupport::LogbookRow;
    static void addTrip(int vehicle, const Trip& t) { testsupport::addLogbookEntry(vehicle, t); }

    void addStandardTrip(const QString& from, const QString& to, int km, const QString& purpose,
                         const QString& category, int kind) {
        gConnection->exec(QStringLiteral("INSERT INTO T_STAMMFAHRTEN (Von, Nach, KM, Zweck, "
                                         "Kategorie, Art) VALUES (?, ?, ?, ?, ?, ?)"),
                          {place(from), place(to), km, nameId(QStringLiteral("T_Zweck"), purpose),
                           nameId(QStringLiteral("T_Kategorie"), category), kind});
    }

    // Shows the window for the vehicle, as the main window's assistant does.
    TF_Eingabe& open(int vehicle) {
        gCurrentVehicleID = vehicle;
        if (!window) {
            window = std::make_unique<TF_Eingabe>(dialogs, clock);
            QObject::connect(window.get(), &TF_Eingabe::vehicleSelectorEnabled, window.get(),
                             [this](bool enabled) { selectorStates.push_back(enabled); });
        }
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    template <typename T> T* w(const char* name) {
        return testsupport::namedChild<T>(*window, name);
    }
    QLineEdit* edit(const char* name) { return w<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return w<QComboBox>(name); }
    QPushButton* button(const char* name) { return w<QPushButton>(name); }
    QCalendarWidget* calendar() { return w<QCalendarWidget>("Kalender"); }
    QString lastTripCell(int column) {
        return w<QTableWidget>("sgLFahrt")->item(0, column)->text();
    }
    QStringList lastTripCells() {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << lastTripCell(c);
        return cells;
    }
    int kindIndex() {
        for (int i = 0; i < 4; ++i)
            if (w<QAbstractButton>(qPrintable(QStringLiteral("RGFahrtart_%1").arg(i)))->isChecked())
                return i;
        return -1;
    }
    // Clicks a kind's radio button on its indicator.
    void clickKind(int index) {
        auto* b = w<QAbstractButton>(qPrintable(QStringLiteral("RGFahrtart_%1").arg(index)));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static QStringList items(QComboBox* box) { return testsupport::comboItems(box); }
    static QString focusName() { return testsupport::focusName(); }
    // Moves the keyboard focus into a field as a click would.
    void focusInto(QWidget* field) {
        window->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
    }
    static void typeText(QWidget* target, const QString& text) {
        testsupport::typeKeys(target, text);
    }
    // Types a time ("0830") into a masked time field from its first position.
    void typeTime(const char* field, const char* digits) {
        QLineEdit* e = edit(field);
        focusInto(e);
        e->setText(QString());
        e->setCursorPosition(0);
        QTest::keyClicks(e, digits);
    }
    // Replaces the text of a name box by typing it.
    void typeName(const char* box, const QString& text) {
        QComboBox* b = combo(box);
        focusInto(b);
        b->lineEdit()->selectAll();
        typeText(b->lineEdit(), text);
        b->hidePopup();
    }
    // Replaces the text of a number field by typing it.
    void typeNumber(const char* field, int value) {
        QLineEdit* e = edit(field);
        focusInto(e);
        e->selectAll();
        QTest::keyClicks(e, QString::number(value));
    }
    void save() { QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton); }
    static void pressTab() { testsupport::pressTab(); }
    void clickRawRow(int row) {
        auto* grid = w<QTableView>("StringGrid1");
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    bool saving() { return button("btSchliessenSpeichern")->text() == QStringLiteral("Speichern"); }
    // What the form shows: every field, the kind, the day and the button.
    QStringList formState() {
        QStringList state;
        for (const char* field : {"EAbfahrt", "EAnkunft", "EkmStand", "Ekm"})
            state << edit(field)->displayText();
        for (const char* box : {"cbVon", "Cbnach", "Cbzweck", "CbKategorie", "CbFahrer"})
            state << combo(box)->currentText();
        state << w<QPlainTextEdit>("MBemerkungen")->toPlainText() << QString::number(kindIndex())
              << calendar()->selectedDate().toString(Qt::ISODate)
              << button("btSchliessenSpeichern")->text();
        return state;
    }

    std::unique_ptr<TF_Eingabe> window;
    std::vector<bool> selectorStates;
};

} // namespace entrytest
