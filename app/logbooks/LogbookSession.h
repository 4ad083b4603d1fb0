#pragma once

#include "LogbookList.h"

#include <QString>

namespace logbooks {

// The list of logbooks as one program run uses it: read from and written
// back to one settings file, and which entry is open.
class LogbookSession {
public:
    explicit LogbookSession(QString settingsFile);

    // The settings file in the user's configuration folder.
    static QString userSettingsFile();

    LogbookList& list() { return m_list; }
    const LogbookList& list() const { return m_list; }
    void save() const;

    // The open entry's index; -1 before one is open.
    int openIndex() const;
    QString openName() const;
    // Adds the entry when it is not listed yet, makes it the open one and
    // the one to preselect next time, and saves.
    void markOpened(const Logbook& logbook);
    // The name the main window's title shows: with a single logbook there is
    // nothing to tell apart, and the title stays as it always was.
    QString titleName() const;

private:
    QString m_settingsFile;
    LogbookList m_list;
    Logbook m_open;
    bool m_isOpen = false;
};

} // namespace logbooks
