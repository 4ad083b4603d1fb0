#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

// A directory this process cannot write into. Root writes anywhere
// permissions forbid it, so for root it is a read-only file system
// mounted for the test; for anyone else a directory without write
// permission. usable() is false where neither can be made.
class ReadOnlyDirectory {
public:
    ReadOnlyDirectory() {
        if (!m_base.isValid())
            return;
        m_path = QDir(m_base.path()).filePath(QStringLiteral("nur-lesen"));
        QDir().mkpath(m_path);
        if (::geteuid() == 0) {
            m_mounted = QProcess::execute(QStringLiteral("mount"),
                                          {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                           QStringLiteral("-o"), QStringLiteral("ro,size=64k"),
                                           QStringLiteral("none"), m_path}) == 0;
            m_usable = m_mounted;
        } else {
            m_usable =
                QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~ReadOnlyDirectory() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
        else
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

    bool usable() const { return m_usable; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_base;
    QString m_path;
    bool m_mounted = false;
    bool m_usable = false;
};
