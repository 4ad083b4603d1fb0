// Tests the trip list's CSV export. It checks the file written through the window's button, read
// back in full; the apostrophe put before text a spreadsheet would take as a formula; and the
// error path when the target cannot be written. It also covers a database interrupt while the list
// model fills, and the parsing of odometer bound texts. The SQLite header is included with this
// macro defined ahead of it, and its interrupt call is used directly on the file engine's raw
// handle.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "EvaluationFixture.h"
#include "evaluation/TripCsv.h"

#include "db/DbError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace evaltest;
using evaluation::TripListModel;

namespace {

// Files of a directory besides the database and its journal.
QStringList filesIn(const QString& dir) {
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The database file and any file whose name starts with its name are left out, so only files
    // made by the export remain.
    files.removeIf([](const QString& name) { return name.startsWith("travio.mdb"); });
    return files;
}

} // namespace

TEST_F(EvaluationTest, CsvExportIsReadBackAsTheListShowsIt) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    // Past midnight: the arrival's day is written with it.
    addTrip(van, {at(2024, 5, 1, 23, 30), at(2024, 5, 2, 0, 35), 1000, 1010, QStringLiteral("Büro"),
                  QStringLiteral("Kunde; Süd"), 4, "keine Angabe", "Standard", "keine Angabe",
                  QStringLiteral("Er sagte \"gut\";\nzweite Zeile")});
    // Its arrival lies on the placeholder date. In the expected output both of its time columns
    // are empty, and it comes first because its departure, 00:00 on 1 May, is the earlier one.
    addTrip(van, {at(2024, 5, 1, 0), at(2002, 1, 1, 0), 1010, 1020});
    TF_AuswertungVeMo& w = open(van);
    // Ticking the departure box and setting 1 April admits both May entries; the suggested file
    // name checked below carries that date.
    QTest::mouseClick(w.cbxAbDat, Qt::LeftButton);
    w.dtpAbDat->setDate(QDate(2024, 4, 1));
    anzeigen();
    ASSERT_EQ(rows(), 2);
    ASSERT_TRUE(w.btCsv->isEnabled());

    const QString file = path(QStringLiteral("export.csv"));
    // The answer for the save dialog is queued before the click that opens it.
    dialogs.answerSaveFile(file);
    QTest::mouseClick(w.btCsv, Qt::LeftButton);
    ASSERT_TRUE(dialogs.failures().isEmpty());
    EXPECT_TRUE(dialogs.calls().back().text.endsWith("Fahrtenbuch_01.04.2024_03.06.2024.csv"))
        << dialogs.calls().back().text.toStdString();

    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // A field holding the separator, a quote or a line break is quoted, with inner quotes doubled:
    // the remark's "gut" becomes ""gut"". A comma is no separator, so the vehicle name stays bare.
    // Rows end in CR LF, while the break inside the quoted remark stays a bare LF. The Bem column
    // holds x only for the entry that has a remark.
    EXPECT_EQ(text,
              "Abfahrt;Ankunft;von;nach;KM-Abf.;KM-Ank.;Fahrzeug;Fahrer;Zweck;Kategorie;Art;Bem;"
              "Bemerkung\r\n"
              ";;Büro;Kunde;1010;1020;B-TR 100, Transporter;keine Angabe;keine Angabe;Standard;"
              "G;;\r\n"
              "01.05.2024 23:30:00;02.05.2024 00:35:00;Büro;\"Kunde; Süd\";1000;1010;B-TR 100, "
              "Transporter;"
              "keine Angabe;keine Angabe;Standard;G;x;\"Er sagte \"\"gut\"\";\nzweite Zeile\"\r\n");
    // Nothing but the export is left in the directory.
    EXPECT_EQ(filesIn(testDir.path()), QStringList{"export.csv"});
}

// Text that a spreadsheet would run as a formula is written as plain text;
// numbers and dates stay as they are.
TEST_F(EvaluationTest, CsvNeutralisesTextThatStartsLikeAFormula) {
    const int van = vehicle(QStringLiteral("-B-X 1"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 5, 10, QStringLiteral("=SUMME(A1:A9)"),
                  QStringLiteral("+49 30 1234"), 4, QStringLiteral("@Kunde"),
                  QStringLiteral("-Fahrt; Süd"), QStringLiteral("\tAnna"),
                  QStringLiteral("=HYPERLINK(\"http://x\")")});
    addTrip(van, {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 10, 20, QStringLiteral("Büro 2=3"),
                  QStringLiteral("a-b"), 4, "keine Angabe", "Standard", "keine Angabe",
                  QStringLiteral("-")});
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    ASSERT_EQ(rows(), 2);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Writes straight into a buffer without the dialog; the same three leading bytes are skipped
    // before the text is split into lines.
    evaluation::WriteTripCsv(w.trips(), buffer);
    const QStringList lines = QString::fromUtf8(buffer.data().mid(3)).split("\r\n");
    // The header, two rows and the empty piece after the last CR LF make at least three parts.
    ASSERT_GE(lines.size(), 3);
    // Text fields starting with =, +, -, @ or a tab get a leading apostrophe, and quoting is
    // applied after that, so -Fahrt; Süd ends up as "'-Fahrt; Süd". The km numbers and the dates
    // are written unchanged.
    EXPECT_EQ(lines[1], "01.05.2024 08:00:00;01.05.2024 09:00:00;'=SUMME(A1:A9);'+49 30 1234;"
                        "5;10;'-B-X 1;'\tAnna;'@Kunde;\"'-Fahrt; Süd\";G;x;"
                        "\"'=HYPERLINK(\"\"http://x\"\")\"");
    // A sign inside the text, as in Büro 2=3 or a-b, is left alone, while a lone - still gets the
    // apostrophe.
    EXPECT_EQ(lines[2], "02.05.2024 08:00:00;02.05.2024 09:00:00;Büro 2=3;a-b;10;20;'-B-X 1;"
                        "keine Angabe;keine Angabe;Standard;G;x;'-");
}

TEST_F(EvaluationTest, CsvFileThatCannotBeWrittenIsNamedAndLeavesNothing) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addTrip(van, {at(2024, 5, 1, 8), at(2024, 5, 1, 9), 1000, 1010});
    TF_AuswertungVeMo& w = open(van);
    anzeigen();

    // The directory does not exist, so the file cannot be opened for writing.
    const QString missingDir = path(QStringLiteral("fehlt/export.csv"));
    dialogs.answerSaveFile(missingDir);
    dialogs.expectMessage(QStringLiteral("„%1“ konnte nicht geschrieben werden").arg(missingDir));
    QTest::mouseClick(w.btCsv, Qt::LeftButton);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);

    EXPECT_TRUE(filesIn(testDir.path()).isEmpty());
    // The failed export does not create the missing directory either.
    EXPECT_FALSE(QDir(path(QStringLiteral("fehlt"))).exists());
}

// A database error while the list fills: the entries read so far stay.
TEST_F(EvaluationTest, DatabaseErrorWhileFillingKeepsTheRowsReadSoFar) {
    // sqlite3_interrupt acts on the file engine's raw handle, so the server instance skips.
    if (gConnection->isServer())
        GTEST_SKIP() << "interrupts the file's engine";
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    {
        db::Transaction transaction(*gConnection);
        for (int i = 0; i < 3000; ++i)
            addTrip(van, {at(2020, 1, 1, 8).addSecs(i * 3600), at(2020, 1, 1, 9).addSecs(i * 3600),
                          i, i + 1});
        transaction.commit();
    }
    evaluation::TripFilter filter;
    evaluation::ClearFilter(filter, QDate(2024, 6, 3), false);
    TripListModel model;
    bool interrupted = false;
    try {
        // The callback interrupts once 2048 rows have been reported. fill then throws a DbError
        // whose message is interrupted, and the rows read up to that point stay in the model, at
        // least 2048 and fewer than 3000.
        model.fill(*gConnection, filter, [&](qint64 rows, qint64) {
            if (rows >= 2048)
                sqlite3_interrupt(gConnection->raw());
        });
    } catch (const db::DbError& error) {
        interrupted = true;
        EXPECT_EQ(error.message(), "interrupted");
    }
    EXPECT_TRUE(interrupted);
    EXPECT_GE(model.rowCount(), 2048);
    EXPECT_LT(model.rowCount(), 3000);
    // Rows come in departure order, so the first one kept still has odometer 0.
    EXPECT_EQ(model.cellText(0, TripListModel::KmAbf), "0");

    // A fill without a callback starts afresh and gets all 3000 entries at 1 km each, 3000 km in
    // all.
    model.fill(*gConnection, filter);
    EXPECT_EQ(model.rowCount(), 3000);
    EXPECT_EQ(model.kmTotal(), 3000);
}

TEST(TripFilterTest, OdometerBoundTexts) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"", 77},
        {"   ", 77},
        {"0", 0},
        {"1234567", 1234567},
        {" 42 ", 42},
        {"12 4", std::nullopt},
        {"-5", std::nullopt},
        {"12345678", std::nullopt},
        {"1e3", std::nullopt},
    };
    // 77 is the fallback value: empty or blank text yields it, and surrounding blanks are trimmed.
    // Inner blanks, a sign, an exponent or eight digits give no value, while seven digits are
    // accepted.
    for (const auto& c : cases)
        EXPECT_EQ(evaluation::ParseKmBound(QString::fromUtf8(c.text), 77), c.value) << c.text;
}
