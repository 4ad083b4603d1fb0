/*
 * Records rows from a source into a temporary file while the pages are counted, then replays them
 * from that file. Each row is appended in a length-prefixed format, and the offset of every 64th
 * row is indexed. After finish(), seek jumps to the nearest indexed row and reads forward.
 */
#include "SpooledRows.h"

#include <QDir>

namespace report {

namespace {
constexpr qint64 kIndexStep = 64;
}

SpooledRows::SpooledRows(RowSource& source)
    : m_source(source),
      m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("travio-report-XXXXXX"))) {
    // A failed open leaves m_ok false, so rows still pass through from the source but none are
    // written.
    m_ok = m_file.open();
}

void SpooledRows::seek(qint64 row) {
    if (m_recording) {
        // The count reads from the first row on; anything else is not recorded.
        if (row != m_count)
            m_ok = false;
        m_source.seek(row);
        return;
    }
    // Row 150 lies in block 2: the file jumps to row 128 and reads 22 rows forward. A row past the
    // index, such as row 128 of exactly 128 rows, leaves next() at the end.
    row = std::clamp<qint64>(row, 0, m_count);
    const size_t block = size_t(row / kIndexStep);
    m_next = qint64(block) * kIndexStep;
    if (block >= m_index.size()) {
        m_next = m_count;
        return;
    }
    m_file.seek(m_index[block]);
    QStringList skipped;
    while (m_next < row && read(skipped))
        ++m_next;
}

bool SpooledRows::next(QStringList& row) {
    if (m_recording) {
        if (!m_source.next(row))
            return false;
        // After a failed write nothing more is written, but the rows still reach the caller.
        if (m_ok)
            write(row);
        return true;
    }
    if (m_next >= m_count || !read(row))
        return false;
    ++m_next;
    return true;
}

bool SpooledRows::finish() {
    m_recording = false;
    m_ok = m_ok && m_file.flush();
    return m_ok;
}

// Each row: its number of texts, then each text as a length and UTF-8 bytes.
void SpooledRows::write(const QStringList& row) {
    // Offsets are taken before rows 0, 64, 128 and so on.
    if (m_count % kIndexStep == 0)
        m_index.push_back(m_file.pos());
    const auto putNumber = [this](quint32 n) {
        // Numbers are raw quint32 values in the machine's byte order, which read() takes back the
        // same way.
        return m_file.write(reinterpret_cast<const char*>(&n), sizeof n) == qint64(sizeof n);
    };
    bool written = putNumber(quint32(row.size()));
    for (const QString& text : row) {
        const QByteArray bytes = text.toUtf8();
        written =
            written && putNumber(quint32(bytes.size())) && m_file.write(bytes) == bytes.size();
    }
    m_ok = written;
    ++m_count;
}

bool SpooledRows::read(QStringList& row) {
    const auto getNumber = [this](quint32& n) {
        return m_file.read(reinterpret_cast<char*>(&n), sizeof n) == qint64(sizeof n);
    };
    quint32 texts = 0;
    if (!getNumber(texts))
        return false;
    row.clear();
    row.reserve(qsizetype(texts));
    QByteArray bytes;
    for (quint32 i = 0; i < texts; ++i) {
        quint32 size = 0;
        if (!getNumber(size))
            return false;
        bytes.resize(qsizetype(size));
        if (m_file.read(bytes.data(), size) != qint64(size))
            return false;
        row.append(QString::fromUtf8(bytes));
    }
    return true;
}

} // namespace report
