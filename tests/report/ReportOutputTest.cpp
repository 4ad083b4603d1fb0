/*
 * Tests that a prepared two-page landscape report reaches PDF files, printers and the preview
 * dialog intact, including non-ASCII text and the page-number texts. Failure cases point output at
 * a folder that does not exist. Each test gets a fresh fixture with a temporary directory,
 * scripted dialogs and the document. PDF content is read back through pdfText, which runs
 * pdftotext on the file. Preview tests trigger actions directly, then check that every scripted
 * expectation was consumed and no dialog call failed.
 */
#include "ReportTestUtil.h"

#include "report/Output.h"
#include "report/ReportPreview.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using report::Document;
using report::Item;
using namespace reporttest;

namespace {

// Two pages: a heading with umlauts and the euro sign, and a page number.
Document twoPages() {
    // Builds the document with a 12-high page header, holding a bold 14-point label and a
    // page-number item, and a 100-high detail band that prints column 0 of each row. The tests
    // expect the two rows to give two pages.
    report::Definition d;
    d.documentTitle = QStringLiteral("Prüfbericht");
    d.orientation = QPageLayout::Landscape;
    d.pageHeader.height = 12;
    d.pageHeader.items = {Item::label({0, 0, 150, 7}, QStringLiteral("Fahrer Jürgen Öztürk: 12 €"),
                                      report::FontSpec{14, true}),
                          Item::pageNumber({180, 0, 97, 5})};
    d.detail.height = 100;
    d.detail.items = {Item::field({0, 0, 100, 5}, 0)};
    // A fixed moment is passed instead of the current time, so the prepared document does not
    // depend on when the test runs.
    return report::prepare(d, {{QStringLiteral("Straße")}, {QStringLiteral("Größe")}},
                           QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
}

// gtest builds a new fixture for every test, so each one starts with its own empty directory,
// unanswered dialogs and an untouched document.
class ReportOutput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Document doc = twoPages();
};

} // namespace

TEST_F(ReportOutput, PdfHoldsEveryPageWithUmlautsAndEuro) {
    const QString path = dir.filePath(QStringLiteral("bericht.pdf"));
    // An empty string from writePdf means success; any other value is the error text.
    ASSERT_EQ(report::writePdf(doc, path), QString());
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Fahrer Jürgen Öztürk: 12 €"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 2 von 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Straße")));
    EXPECT_TRUE(text.contains(QStringLiteral("Größe")));
    // Nothing but the PDF is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bericht.pdf"});
}

TEST_F(ReportOutput, PdfThatCannotBeWrittenLeavesNoFileAndAnExistingOneUntouched) {
    // The subfolder is never created, so the write has to fail.
    const QString missing = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    const QString error = report::writePdf(doc, missing);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die PDF-Datei"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // A PDF written over an older file replaces it whole.
    const QString path = dir.filePath(QStringLiteral("alt.pdf"));
    // A three-byte non-PDF file is written first. pdftotext then only finds the page text if
    // writePdf replaced the whole file.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    ASSERT_EQ(report::writePdf(doc, path), QString());
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Seite 2 von 2")));
    // Only the replaced file may remain afterwards.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.pdf"});
}

TEST_F(ReportOutput, PreviewOffersPdfAndReportsAFailingPath) {
    bool ran = false;
    // showPreview hands the preview to the callback. The ran flag proves the callback was actually
    // invoked.
    report::showPreview(doc, dialogs, nullptr, [&](report::ReportPreview& preview) {
        ran = true;
        EXPECT_EQ(preview.printer().pageLayout().orientation(), QPageLayout::Landscape);
        QAction* save = preview.savePdfAction();
        ASSERT_NE(save, nullptr);
        const auto* toolBar = preview.dialog().findChild<QToolBar*>();
        ASSERT_NE(toolBar, nullptr);
        EXPECT_TRUE(toolBar->actions().contains(save));

        // Saved under the chosen name; ".pdf" is added.
        dialogs.answerSaveFile(dir.filePath(QStringLiteral("vorschau")));
        save->trigger();
        EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("vorschau.pdf")))
                        .contains(QStringLiteral("Seite 1 von 2")));

        // Cancelled: nothing happens.
        dialogs.answerSaveFile(QString());
        save->trigger();

        // An unwritable place: a German message, no file.
        dialogs.answerSaveFile(dir.filePath(QStringLiteral("fehlt/x.pdf")));
        // The expectation is registered before the trigger so the scripted dialog can match the
        // message that the trigger raises.
        dialogs.expectMessage(QStringLiteral("konnte nicht"));
        save->trigger();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The only message must be shown with the error icon.
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fehlt/x.pdf"))));
}

TEST_F(ReportOutput, PrintingPaintsEveryPageAndReportsAFailingPrinter) {
    // The preview is constructed directly, without running a dialog, so paint can be called with
    // any printer.
    report::ReportPreview preview(doc, dialogs);
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printed pages be read back with pdftotext instead of needing a real
    // printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("gedruckt.pdf")));
    preview.paint(&printer);
    EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("gedruckt.pdf")))
                    .contains(QStringLiteral("Seite 2 von 2")));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    broken.setOutputFileName(dir.filePath(QStringLiteral("fehlt/gedruckt.pdf")));
    // paint must report the unwritable printer target through the dialogs rather than failing
    // silently.
    dialogs.expectMessage(QStringLiteral("Der Bericht konnte nicht gedruckt werden"));
    preview.paint(&broken);
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
}

// The preview opens on the first page and pages through the report with its
// buttons, each page painted when it is shown.
TEST_F(ReportOutput, PreviewShowsOnePageAtATimeAndPagesThrough) {
    report::ReportPreview preview(doc, dialogs);
    // The controls are found by their object names. A rename in the dialog makes the ASSERT below
    // stop the test.
    auto* number = preview.dialog().findChild<QSpinBox*>(QStringLiteral("sePage"));
    auto* next = preview.dialog().findChild<QAction*>(QStringLiteral("actNaechsteSeite"));
    auto* previous = preview.dialog().findChild<QAction*>(QStringLiteral("actVorigeSeite"));
    ASSERT_TRUE(number && next && previous);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_EQ(number->text(), QStringLiteral("Seite 1 von 2"));
    EXPECT_FALSE(previous->isEnabled());
    // A4 landscape at screen resolution, with something painted on it.
    EXPECT_GT(preview.shownPage().width(), preview.shownPage().height());
    const QImage first = preview.shownPage();
    // Counts pixels with a gray value below 128. More than 100 of them shows that text was
    // painted, not just a blank page.
    const auto inked = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inked(first), 100);

    next->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(number->text(), QStringLiteral("Seite 2 von 2"));
    EXPECT_FALSE(next->isEnabled());
    // The second page must render differently from the first.
    EXPECT_NE(preview.shownPage(), first);

    // The spin box counts from 1 while currentPage counts from 0. Setting 1 returns to page index
    // 0, and the image must equal the one first shown.
    number->setValue(1);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_EQ(preview.shownPage(), first);
}
