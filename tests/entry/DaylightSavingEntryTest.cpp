// Trips in the hours the clocks change (the suite runs with TZ=Europe/Berlin):
// what is typed or read from the card is what is stored, in card and manual
// mode, and the window loads such trips again.
#include "EntryWindowFixture.h"

using db::datetext::wallClock;
using entrytest::EntryWindowTest;

namespace {

const QDate kSpring(2024, 3, 31);  // 02:00 to 03:00 does not exist locally
const QDate kAutumn(2024, 10, 27); // 02:00 to 03:00 exists twice locally

class DaylightSavingEntryTest : public EntryWindowTest {
protected:
    // "AbDat|AnDat" of the vehicle's newest entry, as stored.
    QString lastStored(int vehicle) {
        return scalar("SELECT AbDat || '|' || AnDat FROM T_vemo WHERE KFZ=? "
                      "ORDER BY ID DESC LIMIT 1",
                      {vehicle})
            .toString();
    }
};

} // namespace

TEST_F(DaylightSavingEntryTest, TypedTripsInTheChangingHourAreStoredAsTyped) {
    for (const QDate& day : {kSpring, kAutumn}) {
        const QString date = day.toString("yyyy-MM-dd");
        SCOPED_TRACE(date.toStdString());
        const int car =
            manualVehicle("AB-S " + date, 12300, day.addDays(-1).toString("dd.MM.yyyy"));
        open(car);
        calendar()->setSelectedDate(day);
        typeTime("EAbfahrt", "0130");
        typeTime("EAnkunft", "0230");
        typeName("cbVon", "Zentrale");
        typeName("Cbnach", "Hotel");
        typeNumber("EkmStand", 12340);
        typeName("Cbzweck", "Messe");
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
        EXPECT_EQ(lastStored(car), date + " 01:30:00|" + date + " 02:30:00");
        EXPECT_EQ(lastTripCell(0), day.toString("dd.MM") + " 02:30");

        // A departure within that hour after the trip that ended in it.
        calendar()->setSelectedDate(day);
        typeTime("EAbfahrt", "0245");
        typeTime("EAnkunft", "0320");
        typeName("Cbnach", "Werk");
        typeNumber("EkmStand", 12360);
        typeName("Cbzweck", "Messe");
        save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
        EXPECT_EQ(lastStored(car), date + " 02:45:00|" + date + " 03:20:00");
        EXPECT_EQ(lastTripCell(0), day.toString("dd.MM") + " 03:20");
        window->close();
        dialogs.clear();
    }
}

TEST_F(DaylightSavingEntryTest, CardTripInTheSkippedHourIsStoredWithItsTimes) {
    const QString bus = QStringLiteral("AB-C 1, Bus");
    const int id = cardVehicle(7, bus, 1000, wallClock(kSpring.addDays(-1), QTime(7, 0)));
    addRaw(CardVehicleKey(7, bus),
           {wallClock(kSpring, QTime(2, 20)), 1000, wallClock(kSpring, QTime(2, 50)), 1020, "D",
            "Kunde", "Besuch"});
    open(id);
    EXPECT_EQ(calendar()->selectedDate(), kSpring);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "02:20");
    EXPECT_EQ(edit("EAnkunft")->displayText(), "02:50");
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    save();
    EXPECT_EQ(lastStored(id), "2024-03-31 02:20:00|2024-03-31 02:50:00");
    EXPECT_EQ(lastTripCell(0), "31.03 02:50");
}
