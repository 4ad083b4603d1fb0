// Printed trip list of 10,000 entries: prepare (all pages laid out as data)
// plus writing the PDF, against painting the same texts straight onto a PDF
// writer without any layout. Prints time and peak memory above the idle
// program (VmHWM of /proc/self/status).
#include "evaluation/ReportTripList.h"
#include "report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kEntries = 10000;

qint64 peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

std::vector<evaluation::TripReportRow> rows() {
    const QString kinds[] = {QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("A"),
                             QStringLiteral("G")};
    std::vector<evaluation::TripReportRow> result;
    const QDateTime first(QDate(2020, 1, 1), QTime(7, 0));
    for (int i = 0; i < kEntries; ++i) {
        evaluation::TripReportRow row;
        row.departure = first.addSecs(qint64(i) * 4 * 3600);
        row.arrival = row.departure.addSecs(2700);
        row.start = QStringLiteral("Köln, Hauptstraße %1").arg(i % 200);
        row.destination = QStringLiteral("Düsseldorf, Königsallee %1").arg(i % 150);
        row.departureKm = 100000 + i * 40;
        row.arrivalKm = row.departureKm + 38;
        row.vehicle = QStringLiteral("K-AB %1").arg(i % 7);
        row.driver = QStringLiteral("Jürgen Müller");
        row.category = QStringLiteral("Standard");
        row.purpose = QStringLiteral("Kundenbesuch");
        row.kind = kinds[i % 4];
        if (i % 3 == 0)
            row.remark = QStringLiteral("Parkgebühr 4 € bezahlt; Übergabe der Unterlagen. ")
                             .repeated(1 + i % 5);
        result.push_back(std::move(row));
    }
    return result;
}

// The bare side: the same twelve texts per entry painted at fixed places.
double paintBare(const std::vector<evaluation::TripReportRow>& entries, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    const qreal mm = writer.resolution() / 25.4;
    int onPage = 0;
    for (const evaluation::TripReportRow& row : entries) {
        if (onPage == 14) {
            writer.newPage();
            onPage = 0;
        }
        const qreal y = (30 + onPage * 10) * mm;
        const QStringList texts = evaluation::tripReportTexts(row);
        for (int i = 0; i < 12; ++i)
            painter.drawText(QPointF((i * 22) * mm, y + (i % 2) * 4 * mm), texts[i]);
        ++onPage;
    }
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const qint64 idle = peakKiB();

    evaluation::TripReportInput input;
    input.rows = rows();
    input.vehicleText = QStringLiteral("alle");
    input.driverText = QStringLiteral("alle");
    const evaluation::ReportStamp stamp{QDateTime::currentDateTime(), QStringLiteral("bench")};

    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    const report::Document document = evaluation::buildTripReport(input, stamp);
    const double prepared = timer.nsecsElapsed() / 1e9;
    const QString error = report::writePdf(document, dir.filePath(QStringLiteral("fahrten.pdf")));
    const double total = timer.nsecsElapsed() / 1e9;
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const qint64 peak = peakKiB();
    const double bare = paintBare(input.rows, dir.filePath(QStringLiteral("bare.pdf")));

    const double aboveIdleMiB = (peak - idle) / 1024.0;
    std::printf("trip report, %d entries, %d pages\n", kEntries, document.pageCount());
    std::printf("  prepare            %6.2f s\n", prepared);
    std::printf("  prepare + PDF      %6.2f s   (limit 5 s), %.2f s of processor time\n", total,
                cpu);
    std::printf("  bare painting      %6.2f s   (same texts straight onto a PDF writer)\n", bare);
    std::printf(
        "  peak memory        %6.1f MiB above the idle program (%lld KiB idle; limit 200 MiB)\n",
        aboveIdleMiB, idle);
    if (!error.isEmpty()) {
        std::printf("PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    return total <= 5.0 && aboveIdleMiB <= 200.0 ? 0 : 1;
}
