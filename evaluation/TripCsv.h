#pragma once

#include <QString>

class QIODevice;

namespace evaluation {

class TripListModel;

// The listed entries as a CSV file that a German spreadsheet opens directly:
// UTF-8 with byte order mark, semicolons between the fields, CR LF after each
// line, a heading line, the twelve columns of the list (dates as dd.mm.yyyy,
// the arrival with its date) and the remark text last.
void WriteTripCsv(const TripListModel& model, QIODevice& out);

// Writes the file beside its place and renames it into place, so that a
// failed write leaves no half-written file behind. Returns the reason when
// the file could not be written, an empty text on success.
QString SaveTripCsv(const TripListModel& model, const QString& path);

// The name proposed for the export of the date range: Fahrtenbuch_<from>_<to>.csv
QString TripCsvFileName(const QString& fromText, const QString& toText);

} // namespace evaluation
