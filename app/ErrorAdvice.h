#pragma once

#include <QString>

// The text shown for a database error: the engine's message, followed by
// what the user can do about it where the cause is known.
QString DatabaseErrorText(const QString& engineMessage);
