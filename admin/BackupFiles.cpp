/*
 * Names backup files by a timestamp and reads them back. Both name functions share one stamp
 * format. backupsIn parses that format out of file names, and hasRecentBackup and
 * pruneAutomaticBackups work on the list it returns, sorted oldest first.
 */
#include "BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace backup {

namespace {
const QString kStampFormat = QStringLiteral("yyyyMMdd_HHmmss");
}

QString backupFileName(const QDateTime& when) {
    return when.toString(kStampFormat) + QStringLiteral(".sav");
}

QString automaticBackupFileName(const QDateTime& when) {
    return when.toString(kStampFormat) + QStringLiteral("_auto.sav");
}

QString directoryText(const QString& chosen) {
    // Example: "D:/Sich" becomes "D:/Sich/"; "D:/Sich/" and an empty string stay as they are.
    if (chosen.isEmpty() || chosen.endsWith(QLatin1Char('/')))
        return chosen;
    return chosen + QLatin1Char('/');
}

std::vector<BackupFile> backupsIn(const QString& dir) {
    // Any other .sav name, such as a renamed copy, is ignored.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}_\\d{6})(_auto)?\\.sav$"));
    std::vector<BackupFile> found;
    const QDir directory(dir);
    const QStringList names =
        directory.entryList({QStringLiteral("*.sav")}, QDir::Files | QDir::Readable);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(match.captured(1), kStampFormat);
        // Digits that form no real date or time, such as month 13, are skipped.
        if (!made.isValid())
            continue;
        found.push_back({directory.filePath(name), made, match.hasCaptured(2)});
    }
    // Oldest first is the order pruneAutomaticBackups relies on when it removes from the front.
    std::sort(found.begin(), found.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.made < b.made; });
    return found;
}

bool hasRecentBackup(const std::vector<BackupFile>& backups, const QDateTime& now, int days) {
    return std::any_of(backups.begin(), backups.end(), [&](const BackupFile& file) {
        return file.made <= now && file.made.addDays(days) > now;
    });
}

void pruneAutomaticBackups(const QString& dir, int keep) {
    std::vector<BackupFile> automatic;
    for (BackupFile& file : backupsIn(dir))
        if (file.automatic)
            automatic.push_back(std::move(file));
    // Example: 12 automatic backups with keep 10 give excess 2 and remove the two oldest; with
    // fewer than keep, excess is negative and nothing is removed.
    const int excess = int(automatic.size()) - keep;
    for (int i = 0; i < excess; ++i)
        QFile::remove(automatic[size_t(i)].path);
}

} // namespace backup
