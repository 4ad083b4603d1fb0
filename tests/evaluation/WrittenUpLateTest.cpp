#include "EvaluationFixture.h"
#include "tests/report/ReportTestUtil.h"

#include "evaluation/ReportTripList.h"

#include <QBrush>
#include <optional>

using namespace evaltest;

namespace {

struct Case {
    const char* name;
    QDateTime arrival;
    std::optional<QDateTime> recorded;
    QString note; // expected; empty for none
};

// Entries recorded a while after their arrival, as the trip entry stores
// the recording time: the wall clock, to the second.
class WrittenUpLate : public EvaluationTest {
protected:
    // One entry per case, departing half an hour before its arrival (an
    // entry without times departs on the placeholder date too).
    void addEntries(int vehicleId, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const QDateTime departure =
                c.arrival.date().year() == 2002 ? c.arrival : c.arrival.addSecs(-1800);
            const int id = addTrip(vehicleId, {departure, c.arrival, 100, 110});
            if (c.recorded)
                gConnection->exec(QStringLiteral("UPDATE T_vemo SET Erfasst=? WHERE ID=?"),
                                  {*c.recorded, id});
        }
    }
};

// In date order. The German clocks went forward on 26 March 2023 and back on
// 29 October 2023: a week is counted on the wall clock, as the entry's own
// times are, not in elapsed hours.
const std::vector<Case> kCases = {
    {"without times (arrival on the placeholder date)", at(2002, 1, 1, 0), at(2023, 5, 1, 9), {}},
    {"7 days + 1 min on the wall clock, 6 days 23 h elapsed over the spring change",
     at(2023, 3, 19, 10), at(2023, 3, 26, 10, 1), "nachgetragen am 26.03.2023"},
    {"6 days 23 h", at(2023, 5, 2, 8, 30), at(2023, 5, 9, 7, 30), {}},
    {"7 days + 1 min", at(2023, 5, 3, 8, 30), at(2023, 5, 10, 8, 31), "nachgetragen am 10.05.2023"},
    {"exactly 7 days", at(2023, 5, 5, 8, 30), at(2023, 5, 12, 8, 30), {}},
    {"no recording time, made before it was kept", at(2023, 5, 6, 8, 30), std::nullopt, {}},
    {"a year late", at(2023, 5, 7, 8, 30), at(2024, 5, 7, 8, 30), "nachgetragen am 07.05.2024"},
    {"6 days 23 h 59 min on the wall clock, 7 days elapsed over the autumn change",
     at(2023, 10, 22, 10),
     at(2023, 10, 29, 9, 59),
     {}},
};

} // namespace

TEST_F(WrittenUpLate, ListMarksTheRowWithTooltipAndBackgroundWithoutANewColumn) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addEntries(van, kCases);
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    const evaluation::TripListModel& model = w.trips();
    ASSERT_EQ(rows(), int(kCases.size()));
    EXPECT_EQ(model.columnCount(), 12);
    for (int row = 0; row < rows(); ++row) {
        const Case& c = kCases[size_t(row)];
        EXPECT_EQ(model.writtenUpNote(row), c.note) << c.name;
        for (int column : {0, 5, 11}) {
            const QModelIndex index = model.index(row, column);
            EXPECT_EQ(model.data(index, Qt::ToolTipRole).toString(), c.note) << c.name;
            EXPECT_EQ(model.data(index, Qt::BackgroundRole).canConvert<QBrush>(), !c.note.isEmpty())
                << c.name;
        }
    }
    // The details dialog still reads the row's twelve cells by position.
    EXPECT_EQ(model.rowTexts(3).value(4), QStringLiteral("100"));
}

TEST_F(WrittenUpLate, TripReportPrintsTheNoteUnderThePurposeWithoutOverlap) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    addEntries(van, kCases);
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    std::vector<evaluation::TripReportRow> rows =
        evaluation::readTripReportRows(*gConnection, w.gTripSql.sql, w.gTripSql.params);
    ASSERT_EQ(rows.size(), kCases.size());
    // A long remark beside a note: both grow the entry, neither overlaps.
    rows[3].remark =
        QStringLiteral("Nachgetragen nach Rückgabe des Fahrzeugs, Belege liegen bei. ").repeated(4);
    evaluation::TripReportInput input;
    input.rows = rows;
    const report::Document doc =
        evaluation::buildTripReport(input, {clock.now(), QStringLiteral("1.0.0.0")});
    ASSERT_EQ(doc.pageCount(), 1);

    QStringList notes;
    const report::Page& page = doc.pages[0];
    for (const report::PlacedText& note : page.texts) {
        if (!note.text.startsWith(QStringLiteral("nachgetragen am")))
            continue;
        notes << note.text;
        for (const report::PlacedText& other : page.texts) {
            if (&other != &note) {
                EXPECT_FALSE(other.rect.adjusted(0.1, 0.1, -0.1, -0.1).intersects(note.rect))
                    << note.text.toStdString() << " overlaps " << other.text.toStdString();
            }
        }
        // The thin line under its entry lies below the note, and the next
        // entry begins below that line.
        qreal line = 1e9;
        for (const report::PlacedLine& placed : page.lines)
            if (placed.line.y1() >= note.rect.bottom() - 0.01)
                line = std::min(line, placed.line.y1());
        ASSERT_LT(line, 1e9) << note.text.toStdString();
        for (const report::PlacedText& other : page.texts) {
            if (other.rect.left() < 150 && other.rect.top() > note.rect.top()) {
                EXPECT_GE(other.rect.top(), line) << other.text.toStdString();
            }
        }
    }
    QStringList expected;
    for (const Case& c : kCases)
        if (!c.note.isEmpty())
            expected << c.note;
    EXPECT_EQ(notes, expected);
    // Under the purpose column of its entry.
    const auto note = reporttest::find(doc, 0, QStringLiteral("nachgetragen am 10.05.2023"));
    ASSERT_TRUE(note.has_value());
    EXPECT_NEAR(note->rect.left(), 150, 0.01);
}

TEST_F(WrittenUpLate, NotesOfAManyPageReportAreEachPrintedOnce) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    std::vector<Case> late;
    for (int i = 0; i < 40; ++i) {
        const QDateTime arrival = at(2023, 1, 2, 9).addDays(i);
        late.push_back({"late", arrival, arrival.addDays(8), QString()});
    }
    addEntries(van, late);
    TF_AuswertungVeMo& w = open(van);
    anzeigen();
    evaluation::TripReportInput input;
    input.query = evaluation::TripReportSource{gConnection, w.gTripSql.sql, w.gTripSql.params};
    const auto paged = evaluation::pagedTripReport(input, {clock.now(), QStringLiteral("1.0.0.0")});
    const report::Document doc = report::collect(*paged);
    ASSERT_GE(doc.pageCount(), 3);
    QStringList notes;
    for (int page = 0; page < doc.pageCount(); ++page) {
        EXPECT_TRUE(doc.contains(
            page, QStringLiteral("Seite %1 von %2").arg(page + 1).arg(doc.pageCount())));
        for (const QString& text : doc.texts(page))
            if (text.startsWith(QStringLiteral("nachgetragen am")))
                notes << text;
    }
    ASSERT_EQ(notes.size(), 40);
    EXPECT_EQ(notes.front(), QStringLiteral("nachgetragen am 10.01.2023"));
    EXPECT_EQ(notes.back(), QStringLiteral("nachgetragen am 18.02.2023"));
}
