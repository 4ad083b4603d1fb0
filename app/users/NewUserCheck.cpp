/*
 * Checks a proposed user name and password without any server query and returns the first problem
 * as a German message. The checks run in a fixed order: empty name, pattern and length, reserved
 * names, empty password, and a repetition that differs.
 */
#include "NewUserCheck.h"

#include <QRegularExpression>
#include <QStringList>

namespace users {

namespace {

constexpr int kMaxRoleNameBytes = 63;

// Matched without regard to case, so "PUBLIC" or "Pg_x" are refused too.
bool isReservedOnServer(const QString& name) {
    static const QStringList kReserved = {
        QStringLiteral("public"), QStringLiteral("none"), QStringLiteral("current_user"),
        QStringLiteral("current_role"), QStringLiteral("session_user")};
    return kReserved.contains(name, Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

} // namespace

QString newUserProblem(const QString& name, const QString& password, const QString& repeated) {
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Benutzernamen ein.");
    static const QRegularExpression kAllowed(
        QStringLiteral("^[A-Za-zÄÖÜäöüß][A-Za-zÄÖÜäöüß0-9._-]*$"));
    // The limit counts UTF-8 bytes, in which ä or ß take two: 31 umlauts plus one letter make 63
    // bytes and pass, while 32 umlauts make 64 and fail.
    if (!kAllowed.match(name).hasMatch() || name.toUtf8().size() > kMaxRoleNameBytes)
        return QStringLiteral(
            "Ein Benutzername beginnt mit einem Buchstaben und enthält nur Buchstaben, Ziffern, "
            "Punkt, Unterstrich und Bindestrich (höchstens 63 Zeichen, Umlaute zählen doppelt). "
            "Bitte ändern Sie den Namen.");
    if (isReservedOnServer(name))
        return QStringLiteral("Den Namen „%1“ vergibt der Datenbankserver nicht. Bitte wählen "
                              "Sie einen anderen Namen.")
            .arg(name);
    if (password.isEmpty())
        return QStringLiteral("Bitte geben Sie ein Kennwort für den neuen Benutzer ein.");
    if (password != repeated)
        return QStringLiteral("Die beiden Kennwörter stimmen nicht überein. Bitte geben Sie das "
                              "Kennwort zweimal gleich ein.");
    return {};
}

} // namespace users
