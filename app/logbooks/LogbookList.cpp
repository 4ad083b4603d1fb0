/*
 * Keeps the user's logbook list in memory and stores it in QSettings under "Fahrtenbuecher" as an
 * array of "Eintrag" entries. Every entry passes through add(), which keeps names unique without
 * regard to case and each place listed once. The last-opened logbook is stored by name rather than
 * index, so lastOpened() looks it up again each time. Renames and removals therefore follow
 * without index bookkeeping.
 */
#include "LogbookList.h"

#include "app/global.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace logbooks {

namespace {
const QString kGroup = QStringLiteral("Fahrtenbuecher");
const QString kLast = QStringLiteral("Zuletzt");
const QString kName = QStringLiteral("Name");
const QString kKind = QStringLiteral("Art");
const QString kFolder = QStringLiteral("Ordner");
const QString kHost = QStringLiteral("Server");
const QString kPort = QStringLiteral("Port");
const QString kDatabase = QStringLiteral("Datenbank");
const QString kLocalKind = QStringLiteral("Ordner");
const QString kServerKind = QStringLiteral("Server");

bool sameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
} // namespace

// A folder that does not exist has no canonical path. In that case the cleaned absolute path is
// used, so "/data/a/../b" becomes "/data/b".
QString normalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool Logbook::sameLocation(const Logbook& other) const {
    if (kind != other.kind)
        return false;
    if (kind == LogbookKind::LocalFolder)
        return normalFolder(folder) == normalFolder(other.folder);
    // Host names compare without regard to case, while the database name must match exactly.
    return sameText(host, other.host) && port == other.port && database == other.database;
}

LogbookList LogbookList::load(QSettings& settings) {
    LogbookList list;
    settings.beginGroup(kGroup);
    const int count = settings.beginReadArray(QStringLiteral("Eintrag"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        Logbook entry;
        entry.name = settings.value(kName).toString().trimmed();
        // Any kind other than "Server", including a missing one, reads as a local folder. Local
        // entries without a folder are dropped.
        if (settings.value(kKind).toString() == kServerKind) {
            entry.kind = LogbookKind::Server;
            entry.host = settings.value(kHost).toString();
            entry.port = settings.value(kPort, 5432).toInt();
            entry.database = settings.value(kDatabase).toString();
        } else {
            entry.folder = settings.value(kFolder).toString();
            if (entry.folder.isEmpty())
                continue;
        }
        // An unnamed server entry is named "host/database", for example "db/fb". An unnamed local
        // entry takes its folder's free name.
        if (entry.name.isEmpty())
            entry.name = entry.kind == LogbookKind::Server
                             ? entry.host + QLatin1Char('/') + entry.database
                             : list.freeNameFor(entry.folder);
        // A file edited by hand may repeat a name or a place: the first wins.
        list.add(entry);
    }
    settings.endArray();
    // This is stored as a name. If no entry carries it, lastOpened() yields -1.
    list.m_lastOpened = settings.value(kLast).toString();
    settings.endGroup();
    return list;
}

void LogbookList::save(QSettings& settings) const {
    // Removing the group first drops stale array entries and foreign keys before the rewrite.
    settings.remove(kGroup);
    settings.beginGroup(kGroup);
    settings.beginWriteArray(QStringLiteral("Eintrag"), size());
    for (int i = 0; i < size(); ++i) {
        settings.setArrayIndex(i);
        const Logbook& entry = m_entries[i];
        settings.setValue(kName, entry.name);
        if (entry.kind == LogbookKind::Server) {
            settings.setValue(kKind, kServerKind);
            settings.setValue(kHost, entry.host);
            settings.setValue(kPort, entry.port);
            settings.setValue(kDatabase, entry.database);
        } else {
            settings.setValue(kKind, kLocalKind);
            settings.setValue(kFolder, entry.folder);
        }
    }
    settings.endArray();
    // Zuletzt is written only when the remembered name still resolves. Otherwise the key stays
    // removed.
    if (lastOpened() >= 0)
        settings.setValue(kLast, m_entries[lastOpened()].name);
    settings.endGroup();
    settings.sync();
}

int LogbookList::indexOfName(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < size(); ++i)
        if (sameText(m_entries[i].name, wanted))
            return i;
    return -1;
}

int LogbookList::indexOfLocation(const Logbook& logbook) const {
    for (int i = 0; i < size(); ++i)
        if (m_entries[i].sameLocation(logbook))
            return i;
    return -1;
}

int LogbookList::indexOfFolder(const QString& folder) const {
    Logbook local;
    local.folder = folder;
    return indexOfLocation(local);
}

// exceptIndex lets an entry keep its own name. For example, renaming index 2 from "Firma" to
// "firma" finds holder 2 and passes.
ListError LogbookList::checkName(const QString& name, int exceptIndex) const {
    if (name.trimmed().isEmpty())
        return ListError::EmptyName;
    const int holder = indexOfName(name);
    return holder >= 0 && holder != exceptIndex ? ListError::NameTaken : ListError::None;
}

ListError LogbookList::add(Logbook logbook) {
    logbook.name = logbook.name.trimmed();
    if (const ListError error = checkName(logbook.name); error != ListError::None)
        return error;
    if (indexOfLocation(logbook) >= 0)
        return ListError::AlreadyListed;
    if (logbook.kind == LogbookKind::LocalFolder)
        logbook.folder = normalFolder(logbook.folder);
    m_entries.append(logbook);
    return ListError::None;
}

ListError LogbookList::rename(int index, const QString& name) {
    if (const ListError error = checkName(name, index); error != ListError::None)
        return error;
    // This must be read before the name changes, because lastOpened() looks the entry up by name.
    const bool wasLast = index == lastOpened();
    m_entries[index].name = name.trimmed();
    if (wasLast)
        m_lastOpened = m_entries[index].name;
    return ListError::None;
}

void LogbookList::remove(int index) {
    // If the removed entry was the last opened one, its name no longer resolves, and lastOpened()
    // becomes -1.
    m_entries.removeAt(index);
}

int LogbookList::lastOpened() const {
    return m_lastOpened.isEmpty() ? -1 : indexOfName(m_lastOpened);
}

void LogbookList::setLastOpened(int index) {
    // An index out of range clears the remembered entry.
    m_lastOpened = index >= 0 && index < size() ? m_entries[index].name : QString();
}

QString LogbookList::freeNameFor(const QString& folder) const {
    QString base = QFileInfo(normalFolder(folder)).fileName();
    if (base.isEmpty())
        base = QStringLiteral("Fahrtenbuch");
    QString name = base;
    // For example, with "Firma" and "Firma (2)" taken, the folder "/data/Firma" gets "Firma (3)".
    // A folder with no name of its own, such as the root, starts from "Fahrtenbuch".
    for (int n = 2; indexOfName(name) >= 0; ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

bool LogbookList::adoptStartFolder(const QString& folder) {
    if (indexOfFolder(folder) >= 0)
        return false;
    // Only the file's presence is checked here, not its contents.
    const bool holdsLogbook = QFileInfo(QDir(folder).filePath(kDatabaseFileName)).isFile();
    if (!m_entries.isEmpty() && !holdsLogbook)
        return false;
    Logbook start;
    start.name = freeNameFor(folder);
    start.folder = folder;
    // The name comes from freeNameFor(), and the folder was found unlisted above, so this add is
    // not refused.
    add(start);
    setLastOpened(size() - 1);
    return true;
}

} // namespace logbooks
