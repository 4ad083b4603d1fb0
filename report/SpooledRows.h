#pragma once

#include "Report.h"

#include <QTemporaryFile>
#include <vector>

namespace report {

// Rows read once from their source and written to a temporary file as they
// pass; afterwards any row is read back from that file. Pages laid out after
// the count then need no second run of the source, which for the trip report
// is a sorted query over the whole logbook with every date formatted again.
// Memory stays small: the file keeps the rows, an index every few rows
// remembers where they lie.
class SpooledRows : public RowSource {
public:
    explicit SpooledRows(RowSource& source);

    // While recording, rows come from the source in order from the first.
    void seek(qint64 row) override;
    bool next(QStringList& row) override;

    // Ends the recording after the source's last row. False when the rows
    // could not all be written (no temporary file, a full disk): the source
    // must then be read again instead.
    bool finish();

private:
    void write(const QStringList& row);
    bool read(QStringList& row);

    RowSource& m_source;
    QTemporaryFile m_file;
    std::vector<qint64> m_index; // file offset of every kIndexStep-th row
    qint64 m_count = 0;          // rows recorded
    qint64 m_next = 0;           // row the next call of next() returns
    bool m_recording = true;
    bool m_ok = false;
};

} // namespace report
