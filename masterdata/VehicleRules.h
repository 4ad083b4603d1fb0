#pragma once

#include <QString>
#include <optional>

// The rules of the vehicle forms that need no widgets and no database.
namespace masterdata {

// The sample vehicle can never be closed.
inline constexpr int kSampleVehicleId = 1;

// Leaving the name field: characters at the end that are neither an ASCII
// letter nor a digit are cut off ("AB-CD 1, Golf. " -> "AB-CD 1, Golf").
QString trimNameEnd(const QString& name);

// A decimal number as the device vehicle number field takes it: blanks in
// front, an optional sign, digits. errorPosition is the 1-based position of
// the first character that is not part of such a number (for an empty text
// or a lone sign the position after the end; for a number beyond the 32-bit
// range the digit where it overflows).
struct NumberResult {
    std::optional<int> value;
    int errorPosition = 0;
};
NumberResult parseDeviceNumber(const QString& text);

} // namespace masterdata
