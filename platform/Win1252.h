#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// Windows-1252, the single-byte code page of the card files. Qt has no codec
// for it, so the table lives here.
namespace platform::win1252 {

// Every byte has a character: the five bytes Windows leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value,
// as Windows itself converts them.
QChar decode(uchar byte);
QString decode(QByteArrayView bytes);

// The byte for c, or nullopt when Windows-1252 cannot hold it.
std::optional<uchar> encode(QChar c);

struct Encoded {
    QByteArray bytes;        // complete only when ok()
    qsizetype badIndex = -1; // index in the text of the first character that does not fit
    bool ok() const { return badIndex < 0; }
};
// A character outside the code page (a surrogate pair included) makes the
// result fail at its index.
Encoded encode(QStringView text);

} // namespace platform::win1252
