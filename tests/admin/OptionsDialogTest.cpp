// The options dialog driven through the real widgets offscreen.
#include "admin/OptionenMaske.h"

#include "app/ErrorReporter.h"
#include "app/global.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/WorkDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shows the options dialog modally without blocking, on the test's logbook, and reads the options
// row directly from the database.
class OptionsDialogTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        ErrorReporter::setDialogs(&dialogs);
    }
    void TearDown() override {
        dialog.reset();
        ErrorReporter::setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    // lKFZ and Muster hold flags, with -1 shown as checked and 0 as unchecked.
    void store(const QVariant& hours, const QVariant& speed, int lastVehicle = -1, int sample = 0) {
        gConnection->exec(QStringLiteral("UPDATE T_Optionen SET tFahrt=?, V=?, lKFZ=?, Muster=?"),
                          {hours, speed, lastVehicle, sample});
    }
    QVariant stored(const char* column) {
        db::Recordset set =
            gConnection->query(QStringLiteral("SELECT lKFZ, Muster, tFahrt, V FROM T_Optionen"));
        return set[QString::fromLatin1(column)].value();
    }

    // Shown modally as the main window shows it, without waiting for it.
    TF_Optionen& show() {
        // Created once and reused, so a later show() checks that exec() reads the stored values
        // again.
        if (!dialog) {
            dialog = std::make_unique<TF_Optionen>(dialogs);
            dialog->setShowWithoutWaiting(true);
        }
        dialog->exec();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isModal());
        return *dialog;
    }
    // Picks an item of a list with the keyboard, as a user does.
    void choose(QComboBox* box, const QString& text) {
        // Moves by single key presses from the current index, so the dialog sees the change as a
        // user's choice.
        const int target = box->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        box->setFocus();
        while (box->currentIndex() < target)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > target)
            QTest::keyClick(box, Qt::Key_Up);
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TF_Optionen> dialog;
};

} // namespace

TEST_F(OptionsDialogTest, StoredValuesSelectTheirItems) {
    struct Case {
        QVariant hours;
        QVariant speed;
        QString hoursShown;
        QString speedShown;
    };
    // The cases depend on their order. A speed without an item, such as 55, shows 150 km/h. An
    // hour without an item, such as 0 or 30, keeps the selection of the case before, here 7 h.
    const Case cases[] = {
        {12, 100, "12 h", "100 km/h"},
        {1, 50, "1 h", "50 km/h"},
        {24, 150, "24 h", "150 km/h"},
        {9, 55, "9 h", "150 km/h"},
        {7, 90, "7 h", "90 km/h"},
        // No matching hour item: the hours stay as they were.
        {0, 60, "7 h", "60 km/h"},
        {30, 70, "7 h", "70 km/h"},
    };
    for (const Case& c : cases) {
        store(c.hours, c.speed);
        show();
        EXPECT_EQ(dialog->cbTFahrt->currentText(), c.hoursShown)
            << c.hours.toString().toStdString();
        EXPECT_EQ(dialog->cbV->currentText(), c.speedShown) << c.speed.toString().toStdString();
        EXPECT_FALSE(dialog->btUebernehmen->isEnabled());
        // Rejected so the next show() reuses the same dialog.
        dialog->reject();
    }
    // 24 hour items and 11 speed items.
    EXPECT_EQ(dialog->cbTFahrt->count(), 24);
    EXPECT_EQ(dialog->cbV->count(), 11);
}

TEST_F(OptionsDialogTest, CheckBoxesShowAndStoreTheFlags) {
    store(12, 120, -1, 0);
    show();
    EXPECT_TRUE(dialog->cbxLKFZ->isChecked());
    EXPECT_FALSE(dialog->cbxMusterKFZ->isChecked());
    click(dialog->cbxLKFZ);
    click(dialog->cbxMusterKFZ);
    click(dialog->btOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("lKFZ").toInt(), 0);
    EXPECT_EQ(stored("Muster").toInt(), -1);
}

TEST_F(OptionsDialogTest, OkStoresTheChosenLimitsAndEvenAnUnchangedSpeedOf55As150) {
    // 55 shows as 150, so OK writes 150 even though nothing was changed.
    store(12, 55);
    show();
    click(dialog->btOK);
    EXPECT_EQ(stored("tFahrt").toInt(), 12);
    EXPECT_EQ(stored("V").toInt(), 150);

    show();
    choose(dialog->cbTFahrt, QStringLiteral("9 h"));
    choose(dialog->cbV, QStringLiteral("90 km/h"));
    click(dialog->btOK);
    EXPECT_EQ(stored("tFahrt"), QVariant(9));
    EXPECT_EQ(stored("V"), QVariant(90));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, UebernehmenStoresAndIsDisabledAgainAbbrechenStoresNothing) {
    store(12, 120);
    show();
    EXPECT_FALSE(dialog->btUebernehmen->isEnabled());
    choose(dialog->cbV, QStringLiteral("80 km/h"));
    EXPECT_TRUE(dialog->btUebernehmen->isEnabled());
    click(dialog->btUebernehmen);
    // Uebernehmen stores at once and is disabled again until the next change.
    EXPECT_EQ(stored("V").toInt(), 80);
    EXPECT_FALSE(dialog->btUebernehmen->isEnabled());
    EXPECT_TRUE(dialog->isVisible());

    choose(dialog->cbTFahrt, QStringLiteral("3 h"));
    // Abbrechen closes the dialog without storing the 3 h left in the list.
    click(dialog->btAbbrechen);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("tFahrt").toInt(), 12);

    // The next showing reads the stored values, not what was left in the list.
    show();
    EXPECT_EQ(dialog->cbTFahrt->currentText(), QStringLiteral("12 h"));
    EXPECT_EQ(dialog->cbV->currentText(), QStringLiteral("80 km/h"));
}

TEST_F(OptionsDialogTest, StoredLimitThatIsNoNumberIsNamedAndTheDefaultsAreShown) {
    struct Case {
        QVariant hours;
        QVariant speed;
        QString messagePart;
    };
    const Case cases[] = {
        {QStringLiteral("zwölf"), 100, QStringLiteral("maximale Fahrtdauer („zwölf“)")},
        {12, QStringLiteral("schnell"), QStringLiteral("Durchschnittsgeschwindigkeit („schnell“)")},
        {QVariant(), QVariant(), QStringLiteral("Fahrtdauer („“) und die maximale")},
    };
    for (const Case& c : cases) {
        // A new dialog for each case shows the defaults, not the previous case's selection.
        dialog.reset();
        store(c.hours, c.speed);
        dialogs.expectMessage(c.messagePart);
        show();
        EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
        // Each case with unreadable hours mentions Fahrtdauer. Such hours default to 24 h, and any
        // speed other than 100 ends up as 150 km/h.
        const bool hoursUnreadable = c.messagePart.contains(QStringLiteral("Fahrtdauer"));
        EXPECT_EQ(dialog->cbTFahrt->currentText(),
                  hoursUnreadable ? QStringLiteral("24 h") : QStringLiteral("12 h"));
        EXPECT_EQ(dialog->cbV->currentText(),
                  c.speed.toInt() == 100 ? QStringLiteral("100 km/h") : QStringLiteral("150 km/h"));
        // OK repairs the stored values.
        click(dialog->btOK);
        EXPECT_EQ(stored("tFahrt").toInt(), hoursUnreadable ? 24 : 12);
        EXPECT_EQ(stored("V").toInt(), c.speed.toInt() == 100 ? 100 : 150);
    }
}
