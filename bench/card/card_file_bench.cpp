// Reading a full card (67 000 000 bytes, about 130 000 records) from the page
// cache as the import reads it, the first time in a fresh process (each of
// five runs is a process of its own), side by side with read() of the same
// file's bytes into a buffer that is reused (target: at most 2 times that);
// and the time, write calls and bytes of erasing all its records. The time
// zone is set as the program sets it at its start.
// Usage: card_file_bench  (runs itself with --fresh-read <file> for each read)

#include "card/CardFile.h"
#include "card/ImportBusy.h"
#include "card/ImportCardRead.h"

#include "bench/support/BareSql.h"
#include "platform/TimeZone.h"
#include "platform/Win1252.h"
#include "platform/widgets/QtUserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

constexpr qint64 kCardFileSize = 67000000;
constexpr int kRecords = 130000;
constexpr int kFreshRuns = 5;
constexpr int kBareRuns = 10;

QByteArray slot(const char* text) {
    QByteArray s = platform::win1252::encode(QString::fromUtf8(text)).bytes + ' ';
    s.append(32 - s.size(), char(0xFF));
    return s;
}

void putBigEndian(char* p, quint32 v) {
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

// A card as the device leaves it when it is full: every record has texts.
void writeFullCard(const QString& file) {
    QByteArray bytes(kCardFileSize, char(0xFF));
    bytes.replace(0, 11, "FahrtenBuch");
    const QByteArray places[] = {slot("Bahnhof"), slot("Büro München"), slot("Kunde Müller")};
    for (int i = 0; i < kRecords; ++i) {
        char* block = bytes.data() + card::kDataStart + qint64(i) * card::kBlockSize;
        putBigEndian(block, 762678900u + quint32(i) * 3600u);
        putBigEndian(block + 4, quint32(10000 + i * 20));
        putBigEndian(block + 8, 762678900u + quint32(i) * 3600u + 1800u);
        putBigEndian(block + 12, quint32(10000 + i * 20 + 20));
        putBigEndian(block + 16, 7);
        block[20] = 0;
        block[24] = "PADF"[i % 4];
        std::copy_n(places[i % 3].constData(), 32, block + 32);
        std::copy_n(places[(i + 1) % 3].constData(), 32, block + 64);
        std::copy_n(slot("Standard").constData(), 32, block + 96);
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        std::abort();
}

// The import's read in this fresh process, with the import's progress dialog;
// prints the milliseconds.
int freshRead(int argc, char** argv, const QString& path) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    platform::QtUserDialogs dialogs; // the read shows none
    card::ImportBusy busy(&window, QStringLiteral("Die Speicherkarte wird eingelesen …"), dialogs);
    QElapsedTimer timer;
    timer.start();
    const std::vector<card::CardRecord> records =
        card::ReadCardRecordsWithProgress(path, busy.part(0, 2));
    const double ms = bench::msOf(timer);
    if (records.size() != std::size_t(kRecords))
        return 1;
    std::printf("%.3f\n", ms);
    return 0;
}

// read() of the whole file into one buffer that every run reuses.
double bareRead(const QString& path, std::vector<char>& buffer) {
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        std::abort();
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    if (total != kCardFileSize)
        std::abort();
    return bench::msOf(timer);
}

// Write calls and bytes that this process handed to the kernel so far.
std::map<std::string, qint64> processIo() {
    std::map<std::string, qint64> io;
    QFile file("/proc/self/io");
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(':');
            if (parts.size() == 2)
                io[parts[0].toStdString()] = parts[1].trimmed().toLongLong();
        }
    }
    return io;
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    if (argc == 3 && QByteArray(argv[1]) == "--fresh-read")
        return freshRead(argc, argv, QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    const QString path = dir.filePath("daten.txt");
    writeFullCard(path);

    std::vector<char> buffer(static_cast<std::size_t>(kCardFileSize));
    bareRead(path, buffer); // the file is in the page cache for every read below
    std::vector<double> fresh;
    for (int run = 0; run < kFreshRuns; ++run) {
        QProcess child;
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--fresh-read"), path});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "fresh read failed: %s\n", child.readAllStandardError().data());
            return 1;
        }
        fresh.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    std::vector<double> bare;
    for (int run = 0; run < kBareRuns; ++run)
        bare.push_back(bareRead(path, buffer));

    std::printf("card file: %lld bytes, %d records\n", kCardFileSize, kRecords);
    std::printf("import read, first in a fresh process: median %8.2f ms (runs %d, max %.2f)\n",
                bench::median(fresh), kFreshRuns, bench::maxOf(fresh));
    std::printf("bare read() into a reused buffer:      median %8.2f ms (runs %d)\n",
                bench::median(bare), kBareRuns);
    std::printf("ratio import read / bare read: %.2f (target <= 2)\n",
                bench::median(fresh) / bench::median(bare));

    const auto before = processIo();
    QElapsedTimer timer;
    timer.start();
    card::EraseCardRecords(path, kRecords);
    const double eraseMs = bench::msOf(timer);
    const auto after = processIo();
    const qint64 bytes = after.at("wchar") - before.at("wchar");
    std::printf("erasing all records: %.1f ms, %lld write calls, %lld bytes (%.2f writes per "
                "block)\n",
                eraseMs, after.at("syscw") - before.at("syscw"), bytes,
                double(bytes) / (kRecords * 512.0));
    return 0;
}
