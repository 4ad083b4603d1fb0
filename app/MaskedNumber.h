#pragma once

#include <QString>

#include <optional>

// Texts of the masked number fields (odometer readings "9999999", distances
// "9999"): a position not typed shows as a blank or '_'. The trip entry and
// the vehicle windows read their readings the same way.

// A blank position of a masked field.
bool isMaskBlank(QChar c);
// Only the ASCII digits 0-9 (an empty text passes).
bool allDigits(const QString& text);
// Empty means nothing but blanks or '_'.
bool isNumberEmpty(const QString& text);
// The whole number the text holds (blanks and '_' around it ignored);
// nullopt for an empty text or one with anything but digits.
std::optional<int> parseNumber(const QString& text);
