// Reading a full card (67 000 000 bytes, about 130 000 records) from the page
// cache, side by side with reading the same file's bytes into memory, and the
// write calls and bytes of erasing all its records.

#include "card/CardFile.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr qint64 kCardFileSize = 67000000;
constexpr int kRecords = 130000;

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
const QString& fullCard() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("daten.txt");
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
        return file;
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const QString& path = fullCard();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
        if (bytes.size() != kCardFileSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kCardFileSize);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadCardRecords(benchmark::State& state) {
    const QString& path = fullCard();
    for (auto _ : state) {
        std::vector<card::CardRecord> records = card::ReadCardRecords(path);
        benchmark::DoNotOptimize(records.data());
        if (records.size() != std::size_t(kRecords))
            state.SkipWithError("wrong record count");
    }
    state.SetBytesProcessed(state.iterations() * kCardFileSize);
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_ReadCardRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

void BM_EraseCardRecords(benchmark::State& state) {
    const QString& path = fullCard();
    qint64 writeCalls = 0, bytesWritten = 0;
    for (auto _ : state) {
        const auto before = processIo();
        card::EraseCardRecords(path, kRecords);
        const auto after = processIo();
        writeCalls += after.at("syscw") - before.at("syscw");
        bytesWritten += after.at("wchar") - before.at("wchar");
    }
    const double n = double(state.iterations());
    state.counters["write_calls"] = double(writeCalls) / n;
    state.counters["bytes_written"] = double(bytesWritten) / n;
    // 1.0 when every erased block is written exactly once
    state.counters["writes_per_block"] = double(bytesWritten) / n / (kRecords * 512.0);
}
BENCHMARK(BM_EraseCardRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the ratio of reading the records to reading the bytes at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto bytes = m_times.find("BM_ReadFileBytes/min_time:2.000");
        const auto records = m_times.find("BM_ReadCardRecords/min_time:2.000");
        if (bytes != m_times.end() && records != m_times.end())
            std::printf("reading records / reading bytes: %.2f (target <= 2)\n",
                        records->second / bytes->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
