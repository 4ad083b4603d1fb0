#pragma once

#include "CardFile.h"

class QFile;
class QIODevice;

// The card file operations on an open device, and the opening of a file for
// reading them; CardFile.cpp opens files for writing. path names the file in
// the German error messages (CardFileError).
namespace card::io {

// Opens file on path for reading; CardFileError naming path when it cannot.
QFile& openForReading(QFile& file, const QString& path);

CardLists readLists(QIODevice& device, const QString& path);
std::vector<CardRecord> readRecords(QIODevice& device, const QString& path);
void writeHeader(QIODevice& device, const QString& path, const QByteArray& header);
// Writes at most as many blocks as the device holds: the file never grows.
// afterPart, when given, runs after each written part with the blocks done.
void eraseRecords(QIODevice& device, const QString& path, int count,
                  const std::function<void(int done, int total)>& afterPart = {});

} // namespace card::io
