/*
 * Turns a TripListModel into semicolon-separated CSV bytes. WriteTripCsv writes the byte order
 * mark and the heading line, then appendRow formats each row from the model's packed times,
 * odometer readings, name tables and remark pool into one buffer. That buffer goes to the device
 * each time it reaches kFlushBytes, and once more at the end. SaveTripCsv runs this on a QSaveFile
 * and returns the open or commit error text, or an empty string.
 */
#include "TripCsv.h"

#include "TripListModel.h"

#include <QSaveFile>

namespace evaluation {

namespace {

// 1 << 20 = 1048576 bytes collect before the buffer is handed to the device.
constexpr qsizetype kFlushBytes = 1 << 20;

// Quotes only a field holding a semicolon, quote, CR or LF, and doubles each inner quote: a"b;c
// becomes "a""b;c".
void appendField(QByteArray& out, QByteArrayView text) {
    bool quote = false;
    for (char c : text)
        if (c == ';' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out.append(text);
        return;
    }
    out.append('"');
    for (char c : text) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

// A spreadsheet runs a cell that begins with one of these as a formula; a
// leading apostrophe makes it plain text. Only names and remarks get it: the
// numbers and dates of the other columns must stay numbers and dates.
bool startsLikeFormula(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// The apostrophe goes in before quoting, so in a field that also needs quotes it ends up inside
// them.
void appendText(QByteArray& out, QByteArrayView text) {
    if (!startsLikeFormula(text)) {
        appendField(out, text);
        return;
    }
    QByteArray neutral;
    neutral.reserve(text.size() + 1);
    neutral.append('\'');
    neutral.append(text);
    appendField(out, neutral);
}

// Writes the lowest n digits of value, zero-padded: (7, 2) gives "07", (123, 2) gives "23". n must
// not exceed the eight-char buffer; callers pass 2 or 4.
void appendDigits(QByteArray& out, qint64 value, int n) {
    char digits[8];
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, n);
}

// t / 1000000 leaves yyyyMMdd, whose parts come out as dd.mm.yyyy.
void appendDate(QByteArray& out, TripListModel::PackedTime t) {
    const qint64 day = t / 1000000;
    appendDigits(out, day % 100, 2);
    out.append('.');
    appendDigits(out, day / 100 % 100, 2);
    out.append('.');
    appendDigits(out, day / 10000, 4);
}

// The remainder below 1000000 is hhmmss, written as hh:mm:ss.
void appendTime(QByteArray& out, TripListModel::PackedTime t) {
    const qint64 time = t % 1000000;
    appendDigits(out, time / 10000, 2);
    out.append(':');
    appendDigits(out, time / 100 % 100, 2);
    out.append(':');
    appendDigits(out, time % 100, 2);
}

// A Null reading (kNoKm) leaves the field empty, not 0.
void appendKm(QByteArray& out, qint32 km) {
    if (km != TripListModel::kNoKm)
        out.append(QByteArray::number(km));
}

void appendRow(QByteArray& out, const TripListModel& model, int row) {
    const TripListModel::Trip& t = model.trip(row);
    // Without times, or without a departure, the single semicolon below leaves both date columns
    // empty.
    if (!model.withoutTimes(row) && t.departure != 0) {
        appendDate(out, t.departure);
        out.append(' ');
        appendTime(out, t.departure);
        out.append(';');
        // The list shows the arrival's time only; a file for further work
        // carries its date too, so that a trip past midnight ends on its day.
        appendDate(out, t.arrival);
        out.append(' ');
        appendTime(out, t.arrival);
    } else {
        out.append(';');
    }
    // Each name column writes its own leading separator, so the field count matches the heading
    // line.
    const auto name = [&](const NameTable& table, int id) {
        out.append(';');
        appendText(out, table.utf8(id));
    };
    name(model.places(), t.from);
    name(model.places(), t.to);
    out.append(';');
    appendKm(out, t.departureKm);
    out.append(';');
    appendKm(out, t.arrivalKm);
    name(model.vehicles(), t.vehicle);
    name(model.drivers(), t.driver);
    name(model.purposes(), t.purpose);
    name(model.categories(), t.category);
    name(model.kinds(), t.kind);
    // The Bem column holds x when a remark exists, followed by the separator before the remark
    // text itself.
    out.append(t.remarkLength > 0 ? ";x;" : ";;");
    appendText(out, model.remarkUtf8(row));
    out.append("\r\n");
}

} // namespace

void WriteTripCsv(const TripListModel& model, QIODevice& device) {
    QByteArray out;
    out.reserve(kFlushBytes + 4096);
    // UTF-8 byte order mark.
    out.append("\xEF\xBB\xBF");
    // The twelve list headings plus Bemerkung for the remark column that appendRow adds last.
    const QStringList headings = TripListModel::headings() << QStringLiteral("Bemerkung");
    for (int i = 0; i < headings.size(); ++i) {
        if (i > 0)
            out.append(';');
        appendField(out, headings[i].toUtf8());
    }
    out.append("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        appendRow(out, model, row);
        if (out.size() >= kFlushBytes) {
            // If the device takes fewer bytes than given, the export stops here.
            if (device.write(out) != out.size())
                return;
            out.resize(0);
        }
    }
    device.write(out);
}

QString SaveTripCsv(const TripListModel& model, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    WriteTripCsv(model, file);
    if (!file.commit())
        return file.errorString();
    return QString();
}

QString TripCsvFileName(const QString& fromText, const QString& toText) {
    return QStringLiteral("Fahrtenbuch_%1_%2.csv").arg(fromText, toText);
}

} // namespace evaluation
