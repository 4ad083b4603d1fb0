/*
 * Writes prepared reports to PDF and checks the files with the command-line tools pdftotext and
 * pdfinfo. Each test builds a report::Definition and rows, lays them out with report::prepare and
 * writes them with writePdf or a PdfWriter. It then reads back page text, word bounding boxes or
 * the document information. The tests cover column order and page numbers, page size, orientation
 * and title, right-aligned edges, characters the fonts cannot show, and errors from an unwritable
 * folder or a device that fills midway.
 */
#include "ReportTestUtil.h"

#include "../admin/ReadOnlyDirectory.h" // the read-only folder the backup tests use
#include "report/Output.h"
#include "report/PdfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::Item;

namespace {

// 72 points per inch divided by 25.4 mm per inch, so 180 mm is about 510.2 pt.
constexpr qreal kPointsPerMm = 72.0 / 25.4;

// Waits up to 30 s and returns only standard output. A missing tool or a timeout gives whatever
// was read, and the text checks then fail.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString& path, int page) {
    const QString number = QString::number(page);
    // -f and -l with the same number extract one page; -layout keeps each report row on one line;
    // "-" sends the text to standard output.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"),
                number, path, QStringLiteral("-")});
}

// A logbook-like report: three columns per row, the last right-aligned, a
// page number in the header, six rows a page.
report::Definition logbook(QPageLayout::Orientation orientation) {
    // Item rectangles are x, y, width and height in millimetres from the page margin. The third
    // column therefore ends at 140 + 40 = 180 mm.
    report::Definition d;
    d.documentTitle = QStringLiteral("Fahrtenbuch Jürgen Öztürk");
    d.orientation = orientation;
    d.pageHeader.height = 10;
    d.pageHeader.items = {
        Item::label({0, 0, 120, 6}, QStringLiteral("Fahrtenbuch"), report::FontSpec{12, true}),
        Item::pageNumber({140, 0, 50, 5})};
    d.detail.height = 40;
    d.detail.items = {Item::field({0, 0, 50, 5}, 0), Item::field({60, 0, 70, 5}, 1),
                      Item::field({140, 0, 40, 5}, 2, Qt::AlignRight)};
    return d;
}

// The third column 7i³+3 gives numbers of growing width, such as 3 for i = 0, 878 for i = 5 and
// 15382 for i = 13, so right alignment is checked across widths.
std::vector<QStringList> logbookRows(int count) {
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("Köln %1").arg(i), QStringLiteral("„Übergabe“ …"),
                        QString::number(7 * i * i * i + 3)});
    return rows;
}

class PdfWriter : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir must be declared before path, because members initialise in declaration order and path
    // needs the folder.
    QString path = dir.filePath(QStringLiteral("bericht.pdf"));
    // A fixed print time keeps the page contents independent of the clock.
    const QDateTime printedAt{QDate(2026, 3, 1), QTime(8, 0)};
};

} // namespace

TEST_F(PdfWriter, PagesReadBackWithTheirTextsInColumnOrder) {
    const report::Document document =
        report::prepare(logbook(QPageLayout::Portrait), logbookRows(14), printedAt);
    // At six rows a page, 14 rows make 6 + 6 + 2, which is three pages.
    ASSERT_EQ(document.pageCount(), 3);
    ASSERT_EQ(report::writePdf(document, path), QString());

    // Runs across pages so each row's expected number can be computed from its overall index.
    int row = 0;
    for (int page = 1; page <= 3; ++page) {
        const QString text = pageText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von 3").arg(page)))
            << text.toStdString();
        // Only first-column texts are used. Each must start a line that continues with spaces, the
        // second column, more spaces, and the number right at the line end.
        for (const QString& line : document.texts(page - 1)) {
            if (!line.startsWith(QStringLiteral("Köln ")))
                continue;
            const QString number = QString::number(7 * row * row * row + 3);
            const QRegularExpression columns(QRegularExpression::escape(line) +
                                             QStringLiteral(" +„Übergabe“ … +") + number + '\n');
            EXPECT_TRUE(columns.match(text).hasMatch())
                << "row " << row << " on page " << page << ":\n"
                << text.toStdString();
            ++row;
        }
    }
    EXPECT_EQ(row, 14);
    // Writing leaves only the target file in the folder, with no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bericht.pdf"});
}

TEST_F(PdfWriter, DocumentInformationGivesPagesSizeOrientationAndTitle) {
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const report::Document document =
            report::prepare(logbook(orientation), logbookRows(9), printedAt);
        ASSERT_EQ(report::writePdf(document, path), QString());
        QMap<QString, QString> info;
        // section splits at the first colon only, so values that contain colons stay whole.
        for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split('\n'))
            info.insert(line.section(':', 0, 0), line.section(':', 1).trimmed());
        // A4 is 210 × 297 mm, and 210 × 72 / 25.4 ≈ 595.276 pt; landscape swaps the two.
        EXPECT_EQ(info.value("Page size"), orientation == QPageLayout::Portrait
                                               ? QStringLiteral("595.276 x 841.89 pts (A4)")
                                               : QStringLiteral("841.89 x 595.276 pts (A4)"));
        EXPECT_EQ(info.value("Pages"), QString::number(document.pageCount()));
        EXPECT_EQ(info.value("Title"), QStringLiteral("Fahrtenbuch Jürgen Öztürk"));
        EXPECT_EQ(info.value("Creator"), QStringLiteral("travio"));
    }
}

// Numbers of every width, and a wrapped right-aligned text, end where the
// layout ends their column, as in the preview.
TEST_F(PdfWriter, RightAlignedTextsEndAtTheColumnsEdge) {
    report::Definition d = logbook(QPageLayout::Portrait);
    // A wrapped right-aligned column from 90 to 130 mm, placed 10 mm below the number column.
    Item wrapped = Item::field({90, 10, 40, 5}, 1, Qt::AlignRight);
    wrapped.wrap = true;
    d.detail.items = {Item::field({140, 0, 40, 5}, 2, Qt::AlignRight), wrapped};
    std::vector<QStringList> rows = logbookRows(5);
    // Only row 2 gets a text long enough to wrap; the other rows keep the short second-column
    // text.
    rows[2][1] = QStringLiteral("Mitnahme des Ersatzrads zur Werkstatt Weißenburg");
    const report::Document document = report::prepare(d, rows, printedAt);
    ASSERT_EQ(report::writePdf(document, path), QString());

    const QString boxes =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // Captures xMin, yMin, xMax and the word from each word element of the -bbox output.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)<"));
    const qreal margin = d.marginMm;
    const qreal numberEdge = (margin + 180) * kPointsPerMm;
    const qreal wrappedEdge = (margin + 130) * kPointsPerMm;
    int numbers = 0;
    QMap<qreal, qreal> wrappedLineEnds; // line top -> right end of its last word
    for (auto match = word.globalMatch(boxes); match.hasNext();) {
        const auto m = match.next();
        const qreal xMin = m.captured(1).toDouble(), xMax = m.captured(3).toDouble();
        // Words whose top lies above the end of the page header belong to the header and are
        // skipped.
        if (m.captured(2).toDouble() < (margin + d.pageHeader.height) * kPointsPerMm)
            continue; // the page header
        // Columns start at 140 and 90 mm. Testing from 1 mm before each start tolerates rounding,
        // and words further left are ignored.
        if (xMin > (margin + 139) * kPointsPerMm) {
            EXPECT_NEAR(xMax, numberEdge, 0.05) << m.captured(4).toStdString();
            ++numbers;
        } else if (xMin > (margin + 89) * kPointsPerMm) {
            // Words are grouped by their top, so each entry keeps the right end of that line's
            // last word.
            qreal& end = wrappedLineEnds[m.captured(2).toDouble()];
            end = std::max(end, xMax);
        }
    }
    // There are five rows and one number each.
    EXPECT_EQ(numbers, 5);
    EXPECT_GE(wrappedLineEnds.size(), 7); // four single lines and at least three wrapped ones
    // A whole line is measured as one run of the report font, the viewer adds
    // up the standard font's widths: they differ by rounding, far under 0.1 mm.
    for (const qreal end : wrappedLineEnds)
        EXPECT_NEAR(end, wrappedEdge, 0.25);
}

TEST_F(PdfWriter, TextsKeepDelimitersAndShowWhatTheFontsCannotHoldAsQuestionMarks) {
    // shown is what pdftotext should return: delimiters and backslashes stay, and each character
    // the fonts cannot hold becomes '?'.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("Reparatur (Bremse) C:\\Belege\\"),
         QStringLiteral("Reparatur (Bremse) C:\\Belege\\")},
        {QStringLiteral("Maße 12 € – Größe ß"), QStringLiteral("Maße 12 € – Größe ß")},
        {QStringLiteral("Łódź 😀 ok"), QStringLiteral("?ód? ? ok")},
    };
    report::Definition d;
    d.detail.height = 8;
    // One 180 mm column gives every case a single line.
    d.detail.items = {Item::field({0, 0, 180, 5}, 0)};
    std::vector<QStringList> rows;
    for (const auto& c : cases)
        rows.push_back({c.text});
    ASSERT_EQ(report::writePdf(report::prepare(d, rows, printedAt), path), QString());
    const QString text = pageText(path, 1);
    for (const auto& c : cases)
        EXPECT_TRUE(text.contains(c.shown)) << c.shown.toStdString() << "\n" << text.toStdString();
}

TEST_F(PdfWriter, AWriteIntoAReadOnlyFolderGivesTheGermanMessageAndLeavesNoFile) {
    ReadOnlyDirectory readOnly;
    // Skipped rather than failed when no read-only folder can be made where the test runs.
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder can be made here";
    const QString target = QDir(readOnly.path()).filePath(QStringLiteral("bericht.pdf"));
    const QString error = report::writePdf(
        report::prepare(logbook(QPageLayout::Portrait), logbookRows(3), printedAt), target);
    // The message names the target path with native separators, so on Windows it shows
    // backslashes.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden")
                                     .arg(QDir::toNativeSeparators(target))))
        << error.toStdString();
    // Hidden files are listed too, so no partly written or temporary file may remain.
    EXPECT_TRUE(QDir(readOnly.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A device that takes only so many bytes, as a full disk does.
class FillingDevice : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : m_room(room) {}

protected:
    // A write that would take the buffer past m_room is refused whole with -1, the error return of
    // writeData. For example, with 1500 bytes of room and 1400 used, a write of 200 bytes fails.
    qint64 writeData(const char* data, qint64 length) override {
        if (size() + length > m_room)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_room;
};

TEST_F(PdfWriter, AWriteThatFailsMidwayIsReportedAndStopsTheDocument) {
    const report::Document document =
        report::prepare(logbook(QPageLayout::Portrait), logbookRows(20), printedAt);
    // The test expects 20 rows not to fit in 1500 bytes.
    FillingDevice device(1500);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    report::PdfWriter writer(device, document.layout(), document.documentTitle());
    bool failed = false;
    for (const report::Page& page : document.pages)
        failed = failed || !writer.addPage(page);
    EXPECT_TRUE(failed);
    // finish also reports the earlier failure. Refused writes add nothing, so the device never
    // grows past its room.
    EXPECT_FALSE(writer.finish());
    EXPECT_LE(device.size(), 1500);
}
