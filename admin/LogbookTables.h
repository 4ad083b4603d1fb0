#pragma once

#include <QStringList>

namespace backup {

// The tables whose rows a backup carries and a restore replaces, the journal
// last. The kept counts of waiting raw trips are not among them: the
// triggers on the raw trips compute them while the rows go in, on either
// engine. Fixed names: neither a backup file nor a server names a table
// that reaches a statement.
inline const QStringList& logbookTables() {
    static const QStringList tables = {
        QStringLiteral("T_KFZ"),          QStringLiteral("T_vemo"),
        QStringLiteral("T_basis"),        QStringLiteral("T_Merkpunkte"),
        QStringLiteral("T_CF"),           QStringLiteral("T_Fahrer"),
        QStringLiteral("T_Orte"),         QStringLiteral("T_Zweck"),
        QStringLiteral("T_Kategorie"),    QStringLiteral("T_ART"),
        QStringLiteral("T_STAMMFAHRTEN"), QStringLiteral("T_Optionen"),
        QStringLiteral("T_FILTER"),       QStringLiteral("T_Journal"),
    };
    return tables;
}

} // namespace backup
