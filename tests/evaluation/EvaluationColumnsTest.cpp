// Every view of the evaluation window at its default size on a 1400 x 1000
// screen: each column lies within the grid and no text of the test logbook is
// cut. The offscreen screen of the test programs is smaller, so the test runs
// itself again in a process whose screen has that size.
#include "EvaluationFixture.h"
#include "evaluation/DriverTimeGrids.h"

#include <QDir>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace evaltest;

namespace {

constexpr int kScreenWidth = 1400;
constexpr int kScreenHeight = 1000;

// True only when a primary screen exists and its geometry is exactly 1400 x 1000.
bool onTheLargeScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().width() == kScreenWidth &&
           screen->geometry().height() == kScreenHeight;
}

// Runs the current test in a second process of this program with an
// offscreen screen of 1400 x 1000.
void runOnTheLargeScreen() {
    // The offscreen platform reads its screen layout from a JSON file. The file lives in a
    // temporary directory that is removed when the function returns, after the child has finished.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    file.close();
    // The child receives a filter of this suite and test name, so it runs just this test. It then
    // finds the large screen and takes the checking branch.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    // Merged channels let any failure messages of the child be shown in this process's assertions.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())),
                 QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config});
    // Waits up to 300000 ms, which is five minutes.
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 alone would also follow a filter that matched no test, so the child's own
    // pass line for exactly one test is required as well.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Checks that a view's columns fit on screen and that its texts are not cut, using the grid's own
// font metrics and style.
class EvaluationColumnsTest : public EvaluationTest {
protected:
    // Every column within the visible part of the grid; no cell text and no
    // heading wider than its column.
    static void expectEverythingReadable(const QTableView* grid, const char* view) {
        SCOPED_TRACE(view);
        const QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel* model = grid->model();
        const QFontMetrics metrics = grid->fontMetrics();
        // The delegate's margins on both sides and the grid line.
        const int margins =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
            (grid->showGrid() ? 1 : 0);
        // At least one row is needed, since the row-height check and the alignment check read row
        // 0.
        ASSERT_GT(model->rowCount(), 0);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            // The right edge of each section must lie inside the viewport.
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c),
                      grid->viewport()->width())
                << heading.toStdString();
            EXPECT_LE(header->sectionSizeHint(c), header->sectionSize(c)) << heading.toStdString();
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, c).data().toString();
                EXPECT_LE(metrics.horizontalAdvance(text) + margins, header->sectionSize(c))
                    << heading.toStdString() << ": " << text.toStdString();
            }
        }
        // A row no taller than one text line plus 8 pixels shows that no cell wraps onto a second
        // line.
        EXPECT_LE(grid->rowHeight(0), metrics.height() + 8) << "one line per row";
    }
    // Columns of numbers stand right-aligned.
    static void expectRightAligned(const QTableView* grid, const QList<int>& columns) {
        // Alignment is read from row 0 only, through the text alignment role.
        for (int c : columns)
            EXPECT_TRUE(
                Qt::Alignment(grid->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()) &
                Qt::AlignRight)
                << c;
    }
    void expectOnTheScreen(const char* view) {
        // The whole frame, including its decorations, must lie within the screen's available
        // geometry. When TRAVIO_SCREENSHOT_DIR is set, a grab of the window is saved under the
        // view's name.
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << view << ": " << window->frameGeometry().width() << " wide at "
            << window->frameGeometry().x();
        const QString dir = qEnvironmentVariable("TRAVIO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window->grab().save(QDir(dir).filePath(QString::fromUtf8(view) + ".png"));
    }
};

TEST_F(EvaluationColumnsTest, EveryViewShowsItsColumnsWholeAt1400x1000) {
    // On a smaller screen, the test reruns itself in a child process and returns; only the child
    // performs the checks.
    if (!onTheLargeScreen()) {
        runOnTheLargeScreen();
        return;
    }
    const int van = vehicle(QStringLiteral("B-AX 200, Transporter"));
    const QString anna = QStringLiteral("Anna Bäcker");
    const QString berlin = QStringLiteral("Berlin-Charlottenburg");
    const QString potsdam = QStringLiteral("Potsdam, Hauptbahnhof");
    const QString keine = QStringLiteral("keine Angabe");
    // Long place, purpose and driver names and seven-digit odometer readings push each column
    // toward its widest content.
    const Trip logbook[] = {
        {at(2024, 5, 6, 7, 45), at(2024, 5, 6, 9, 5), 1234567, 1234612, berlin, potsdam, 4,
         QStringLiteral("Kundenbesuch Wartung"), QStringLiteral("Außendienst"), anna,
         QStringLiteral("Umleitung wegen Baustelle")},
        {at(2024, 5, 6, 13, 30), at(2024, 5, 6, 15, 10), 1234612, 1234690, potsdam, berlin, 2,
         keine, QStringLiteral("Standard"), anna},
        {at(2024, 5, 7, 8), at(2024, 5, 7, 9), 1234690, 1234700, QStringLiteral("Büro"),
         QStringLiteral("Kunde"), 4, keine, QStringLiteral("Standard"),
         QStringLiteral("Maximilian Schönberger")},
    };
    for (const Trip& trip : logbook)
        addTrip(van, trip);

    TF_AuswertungVeMo& w = open(van);
    w.setDriverTimeViews(std::make_unique<DriverTimeGrids>());

    anzeigen();
    ASSERT_EQ(rows(), 3);
    expectEverythingReadable(w.sgFahrten, "Fahrten");
    expectOnTheScreen("Fahrten");

    QTest::mouseClick(w.RBFahrer, Qt::LeftButton);
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::AllDrivers);
    expectEverythingReadable(w.SGFahrer, "alle Fahrer");
    expectRightAligned(w.SGFahrer, {1, 2, 3, 4, 5});
    expectOnTheScreen("alle Fahrer");

    choose(w.cbFahrer, anna);
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::DriverByDays);
    expectEverythingReadable(w.SGFahrerTab, "Fahrer nach Tagen");
    expectRightAligned(w.SGFahrerTab, {1, 2, 3, 4, 5, 6});
    expectOnTheScreen("Fahrer nach Tagen");

    // Each box is clicked unconditionally, so this relies on both date boxes being unchecked at
    // this point. The same day in both pickers switches to the one-day view.
    for (auto [box, picker] :
         {std::pair{w.cbxAbDat, w.dtpAbDat}, std::pair{w.cbxAnDat, w.dtpAnDat}}) {
        QTest::mouseClick(box, Qt::LeftButton);
        picker->setDate(QDate(2024, 5, 6));
    }
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::DriverOneDay);
    expectEverythingReadable(w.sgFahrten, "Fahrer an einem Tag");
    expectRightAligned(w.sgFahrten, {5, 6, 7, 8});
    expectOnTheScreen("Fahrer an einem Tag");

    QTest::mouseClick(w.RBFahrzeug, Qt::LeftButton);
    anzeigen();
    ASSERT_EQ(w.gEvalView, TF_AuswertungVeMo::Vehicles);
    expectEverythingReadable(w.sgFahrten, "Fahrzeuge");
    expectRightAligned(w.sgFahrten, {1, 2, 3, 4, 5, 6});
    expectOnTheScreen("Fahrzeuge");
}

} // namespace
