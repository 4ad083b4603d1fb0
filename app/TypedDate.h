#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A date as a German user types it: "29.3.2026", "29.03.26", "290326" or
// "29032026". Two-digit years are years of this century. Nothing for a text
// that is no date of the calendar.
std::optional<QDate> parseTypedDate(const QString& text);
