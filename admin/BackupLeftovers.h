#pragma once

#include <QString>

// What a killed backup or restore leaves behind. Only files of our own
// naming are removed, and none that another process is still writing.
namespace backup {

// "20240603_090000.sav.part" and "20240603_090000_auto.sav.part" in dir.
void removeLeftoverBackups(const QString& dir) noexcept;

// "travio.mdb.part" beside the database file.
void removeLeftoverRestore(const QString& database) noexcept;

// At program start: beside the database in the current directory, and in
// the stored backup directory when the database is open.
void removeLeftoversAtStart() noexcept;

} // namespace backup
