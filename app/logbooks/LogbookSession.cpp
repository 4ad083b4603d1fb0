/*
 * Ties the logbook list to one INI settings file and tracks which logbook is open. The list is
 * loaded in the constructor. markOpened() lists the opened logbook if needed, marks it last opened
 * and saves at once. The open logbook is kept as a copy and found again by location, so renames in
 * the list still resolve to it.
 */
#include "LogbookSession.h"

#include <QSettings>

namespace logbooks {

LogbookSession::LogbookSession(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    m_list = LogbookList::load(settings);
}

QString LogbookSession::userSettingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Travio"),
                     QStringLiteral("fahrtenbuecher"))
        .fileName();
}

void LogbookSession::save() const {
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    m_list.save(settings);
}

int LogbookSession::openIndex() const {
    // Looked up by location on each call, so it follows renames and reordering. It gives -1 once
    // the entry has been removed.
    return m_isOpen ? m_list.indexOfLocation(m_open) : -1;
}

QString LogbookSession::openName() const {
    const int index = openIndex();
    return index >= 0 ? m_list.at(index).name : QString();
}

void LogbookSession::markOpened(const Logbook& logbook) {
    if (m_list.indexOfLocation(logbook) < 0) {
        // An open logbook is always listed, under a free name if need be.
        Logbook entry = logbook;
        // A taken or empty name is replaced by the folder's free name, so the add below is not
        // refused for its name.
        if (m_list.checkName(entry.name) != ListError::None)
            entry.name = m_list.freeNameFor(entry.folder);
        m_list.add(entry);
    }
    // Looked up again because add() may still have refused the entry. In that case nothing is
    // marked or saved.
    const int index = m_list.indexOfLocation(logbook);
    if (index < 0)
        return;
    m_open = m_list.at(index);
    m_isOpen = true;
    m_list.setLastOpened(index);
    save();
}

QString LogbookSession::titleName() const {
    // With at most one listed logbook, the title carries no logbook name.
    return m_list.size() > 1 ? openName() : QString();
}

} // namespace logbooks
