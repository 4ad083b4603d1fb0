#pragma once

#include <QString>

namespace users {

// What keeps a new user from being added as typed, in German; empty when
// nothing does. Names are kept to letters (umlauts and ß included), digits,
// '.', '_' and '-', beginning with a letter and fitting a server role name
// (63 bytes), so that a name reads the same in every client and tool.
QString newUserProblem(const QString& name, const QString& password, const QString& repeated);

} // namespace users
