#pragma once

#include <QProcess>
#include <QString>

// The lock of a database file as another process sees it (tests/db/LockProbe.cpp).
namespace secondprocess {

// "database is locked" for a second process that asks for the write lock.
inline bool isLockedForOthers(const QString& file,
                              const QString& password = QStringLiteral("Lemk")) {
    QProcess probe;
    probe.start(QStringLiteral(TRAVIO_LOCK_PROBE), {file, password});
    if (!probe.waitForFinished(30000))
        return false;
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 3;
}

// Another process writing file (created when missing) until the holder ends.
class Holder {
public:
    explicit Holder(const QString& file, const QString& password = QStringLiteral("Lemk")) {
        m_process.start(QStringLiteral(TRAVIO_LOCK_PROBE),
                        {file, password, QStringLiteral("hold")});
        m_held = m_process.waitForReadyRead(30000) && m_process.readAll().startsWith("held");
    }
    ~Holder() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace secondprocess
