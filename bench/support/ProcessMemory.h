#pragma once

// This process's memory as Linux reports it, for the benchmarks' peaks.

#include <QByteArray>
#include <QFile>

namespace bench {

// Resident ("VmRSS:") or peak resident ("VmHWM:") memory in MB.
inline double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Lets the peak start again from the present resident size.
inline bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace bench
