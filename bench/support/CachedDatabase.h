#pragma once

// The large databases of the benchmarks: built once from the delivered
// database and kept in a cache folder of the build tree, so that later runs
// measure at once. Needs TRAVIO_DELIVERED_DB, the path of the delivered
// database, defined by the benchmark's build.

#include "app/global.h"
#include "db/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// cacheDir/fileName, built when missing, older than the delivered database or
// when rebuild is set: a copy of the delivered database that fill completes
// (given the path of the copy) before it takes its place in the cache.
inline QString cachedDatabaseFile(const QString& cacheDir, const QString& fileName, bool rebuild,
                                  const std::function<void(const QString& file)>& fill) {
    QDir().mkpath(cacheDir);
    const QString cached = QDir(cacheDir).filePath(fileName);
    const QFileInfo delivered(QStringLiteral(TRAVIO_DELIVERED_DB));
    const QFileInfo existing(cached);
    if (!rebuild && existing.exists() && existing.lastModified() >= delivered.lastModified())
        return cached;

    QTemporaryDir building(cacheDir + QStringLiteral("/building-XXXXXX"));
    const QString file = QDir(building.path()).filePath(kDatabaseFileName);
    QFile::copy(delivered.filePath(), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QElapsedTimer timer;
    timer.start();
    fill(file);
    std::printf("database filled in %.1f s (cached as %s)\n", double(timer.elapsed()) / 1000,
                qPrintable(cached));
    QFile::remove(cached);
    QFile::rename(file, cached);
    return cached;
}

// The same, filled through the program's own connection: fill runs with
// gConnection open on the copy, which is closed again before the copy moves.
inline QString cachedDatabase(const QString& cacheDir, const QString& fileName, bool rebuild,
                              const std::function<void()>& fill) {
    return cachedDatabaseFile(cacheDir, fileName, rebuild, [&fill](const QString& file) {
        gWorkDir = QFileInfo(file).absolutePath();
        OpenDatabase();
        fill();
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    });
}

// Copies the cached database into work as the program's database file and
// makes work the current directory; false (with a message) when it cannot.
inline bool useWorkingCopy(const QString& cached, const QTemporaryDir& work) {
    const QString database = QDir(work.path()).filePath(kDatabaseFileName);
    if (!QFile::copy(cached, database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(cached));
        return false;
    }
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir::setCurrent(work.path());
    return true;
}

// A fresh copy of the delivered database opened as the program's database.
inline bool freshDatabase(const QTemporaryDir& work) {
    gConnection.reset();
    db::Connection::dropSharedHandle();
    const QString file = QDir(work.path()).filePath(kDatabaseFileName);
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(TRAVIO_DELIVERED_DB), file)) {
        std::fprintf(stderr, "cannot copy the delivered database\n");
        return false;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gWorkDir = work.path();
    OpenDatabase();
    return true;
}

} // namespace bench
