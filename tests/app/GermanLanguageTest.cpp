// The program speaks German also where Qt draws its own texts.
#include "app/GermanLanguage.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects a dialog's push-button captions with the & mnemonic markers removed, so "&Abbrechen"
// compares equal to "Abbrechen".
QStringList buttonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

} // namespace

TEST(GermanLanguageTest, StandardDialogsAndTheCalendarAreGerman) {
    // The test main installs the language as the program does; a second
    // call finds the translations too.
    ASSERT_TRUE(InstallGermanLanguage());

    // Standard buttons take their captions from Qt's own translations, so Yes, No and Cancel have
    // to read Ja, Nein and Abbrechen.
    QMessageBox question(QMessageBox::Question, "Travio", "Frage",
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove('&'), "Ja");
    EXPECT_EQ(question.button(QMessageBox::No)->text().remove('&'), "Nein");
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text().remove('&'), "Abbrechen");

    QInputDialog input;
    input.setLabelText("Kennzeichen");
    input.show();
    EXPECT_TRUE(buttonTexts(input).contains("Abbrechen"))
        << buttonTexts(input).join(",").toStdString();

    QFileDialog files(nullptr, "Öffnen");
    // Without the native dialog Qt builds its widget dialog. Its labels and buttons are child
    // widgets the test can find, and their texts come from Qt's translations.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.show();
    QStringList labels;
    for (const QLabel* label : files.findChildren<QLabel*>())
        labels << label->text().remove('&');
    EXPECT_TRUE(labels.contains("Suchen in:")) << labels.join(",").toStdString();
    EXPECT_TRUE(labels.contains("Dateiname:")) << labels.join(",").toStdString();
    EXPECT_TRUE(buttonTexts(files).contains("Öffnen"));
    EXPECT_TRUE(buttonTexts(files).contains("Abbrechen"));

    QCalendarWidget calendar;
    // A January date makes the month button read "Januar". The locale check covers day names,
    // where day 1 is Monday in QLocale.
    calendar.setSelectedDate(QDate(2024, 1, 15));
    calendar.show();
    QStringList calendarTexts;
    for (const QWidget* child : calendar.findChildren<QWidget*>())
        if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            calendarTexts << button->text();
    EXPECT_TRUE(calendarTexts.contains("Januar")) << calendarTexts.join(",").toStdString();
    EXPECT_EQ(calendar.locale().language(), QLocale::German);
    EXPECT_TRUE(calendar.locale().dayName(1, QLocale::ShortFormat).startsWith("Mo"));
}
