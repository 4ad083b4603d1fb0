/*
 * Reads card records through a pass-through device that wraps the opened file and calls the
 * progress callback after each read, counting in blocks of kBlockSize. Opening the file is left to
 * io::openForReading and parsing to io::readRecords, which only ever sees the wrapper.
 */
#include "ImportCardRead.h"

#include "CardFileIo.h"

#include <QFile>

namespace card {

namespace {

// Reads through to a file and reports its position after every read.
class ProgressDevice : public QIODevice {
public:
    ProgressDevice(QFile& file, const ImportProgress& progress)
        : m_file(file), m_progress(progress) {
        // Unbuffered, so each read the parser makes reaches readData and reports the file's
        // position at once.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    // The base class position and the file position must move together, because readData reads
    // from wherever the file stands.
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = m_file.read(data, maxSize);
        if (n < 0)
            setErrorString(m_file.errorString());
        else if (m_progress)
            m_progress(int(m_file.pos() / kBlockSize),
                       int(std::max<qint64>(size() / kBlockSize, 1)));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& m_file;
    ImportProgress m_progress;
};

} // namespace

std::vector<CardRecord> ReadCardRecordsWithProgress(const QString& path,
                                                    const ImportProgress& progress) {
    QFile file;
    ProgressDevice device(io::openForReading(file, path), progress);
    return io::readRecords(device, path);
}

} // namespace card
