#pragma once

#include <QList>
#include <QString>

class QSettings;

namespace logbooks {

// Where a logbook lives: a local folder holding travio.mdb, or a database on
// a PostgreSQL server. A server entry holds only where to connect; the user
// name and password are asked at opening and never kept here.
enum class LogbookKind { LocalFolder, Server };

struct Logbook {
    QString name;
    LogbookKind kind = LogbookKind::LocalFolder;
    QString folder; // local folder, absolute
    QString host;   // server
    int port = 5432;
    QString database;

    // Whether both entries point at the same data (the same folder, or the
    // same database on the same server).
    bool sameLocation(const Logbook& other) const;
};

// Why the list refused a change.
enum class ListError { None, EmptyName, NameTaken, AlreadyListed };

// The user's list of logbooks, kept in the user's settings outside any
// logbook. Names are unique without regard to case (umlauts included), and a
// folder or server database appears once.
class LogbookList {
public:
    static LogbookList load(QSettings& settings);
    // Rewrites the stored list whole, so a key that does not belong there
    // (a password typed into the file by hand) does not survive.
    void save(QSettings& settings) const;

    const QList<Logbook>& entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    const Logbook& at(int index) const { return m_entries.at(index); }
    int indexOfName(const QString& name) const;
    int indexOfLocation(const Logbook& logbook) const;
    int indexOfFolder(const QString& folder) const;

    // The name is trimmed; an entry that is not refused goes to the end.
    ListError add(Logbook logbook);
    ListError rename(int index, const QString& name);
    void remove(int index);
    ListError checkName(const QString& name, int exceptIndex = -1) const;

    // The entry opened last; -1 when none is known.
    int lastOpened() const;
    void setLastOpened(int index);

    // The folder the program was started in joins the list when the list
    // is empty (the first start) or when it holds a logbook file that is not
    // listed yet (a user who starts the program in another folder). It then
    // counts as opened last. Returns whether the list changed.
    bool adoptStartFolder(const QString& folder);
    // The folder's own name, or that name with a number when it is taken.
    QString freeNameFor(const QString& folder) const;

private:
    QList<Logbook> m_entries;
    QString m_lastOpened; // name of the entry opened last
};

// The folder as the list compares it: absolute, links resolved when it exists.
QString normalFolder(const QString& folder);

} // namespace logbooks
