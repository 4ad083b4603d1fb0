/*
 * Serializes laid-out pages into a PDF 1.4 file written straight to a device. The constructor
 * writes the header and the fixed font and resource objects. Each addPage then writes a compressed
 * content stream and its page object, numbered from kFirstFree on. finish adds the page tree,
 * catalogue, document information, cross-reference table and trailer, so it must follow the last
 * addPage. Every byte goes through write(), which counts what was written so each object's offset
 * is known for the table, and which stops writing after the first failure.
 */
#include "PdfWriter.h"

#include "platform/Win1252.h"

#include <QIODevice>
#include <charconv>

namespace report {

namespace {

// 72 points per inch over 25.4 mm per inch: 1 mm is about 2.835 points.
constexpr qreal kPointsPerMm = 72.0 / 25.4;

// Objects that exist once, numbered ahead so that every page can name them.
enum FixedObject : int { kCatalog = 1, kPages, kRegularFont, kBoldFont, kResources, kFirstFree };

// Positions to a hundredth of a point, a 36th of a millimetre.
void appendNumber(QByteArray& out, qreal value, int decimals = 2) {
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals)
            .ptr;
    // Digits are cut to the given decimals, then trailing zeros and a bare point are dropped:
    // 12.50 becomes "12.5" and 3.00 becomes "3", while -0.001 rounds to "-0.00", shrinks to "-0"
    // and is written as "0".
    qsizetype length = end - digits;
    while (digits[length - 1] == '0')
        --length;
    if (digits[length - 1] == '.')
        --length;
    if (length == 2 && digits[0] == '-' && digits[1] == '0')
        out += '0';
    else
        out.append(digits, length);
}

// The sheet's size, exact enough that viewers name it A4.
QByteArray sheetNumber(qreal value) {
    // Three decimals: A4's 210 mm is 595.2756 points, written as "595.276".
    QByteArray out;
    appendNumber(out, value, 3);
    return out;
}

// A literal string in the standard fonts' encoding: the delimiters and the
// escape character escaped, control bytes written as octal so that no line
// end inside changes the text.
void appendLiteral(QByteArray& out, const QString& text) {
    out += '(';
    for (const char c : toWinAnsi(text)) {
        const auto byte = uchar(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += '\\';
            // A control byte becomes a backslash and three octal digits, so a tab (9) is written
            // as "\011".
            out += QByteArray::number(byte, 8).rightJustified(3, '0');
        } else {
            out += c;
        }
    }
    out += ')';
}

// A text string of the document information: UTF-16 with its byte order mark.
QByteArray unicodeText(const QString& text) {
    // Big-endian UTF-16 after the FE FF mark, written as hex: "A" becomes <FEFF0041>. A character
    // beyond the basic plane goes out as its two surrogate units.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex() + '>';
}

QByteArray fontObject(const char* baseFont) {
    return QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + baseFont +
           " /Encoding /WinAnsiEncoding >>";
}

} // namespace

QByteArray toWinAnsi(const QString& text) {
    QByteArray bytes;
    // One output byte per UTF-16 unit at most, since a surrogate pair yields a single byte.
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the basic plane is one character, two units.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // Characters below 0x20 become '?' even when the code page has a byte for them, as does
        // any character that encode has no byte for.
        const auto byte = platform::win1252::encode(c);
        bytes += byte && c.unicode() >= 0x20 ? char(*byte) : '?';
    }
    return bytes;
}

// m_offsets starts with kFirstFree zero entries, so the reserved numbers have slots before
// beginObject appends. Objects 3 to 5 get their offsets here, and 1 and 2 get theirs in finish.
PdfWriter::PdfWriter(QIODevice& device, const QPageLayout& layout, const QString& title)
    : m_device(device), m_layout(layout), m_title(title), m_offsets(kFirstFree, 0) {
    // The binary comment tells transfer programs the file is not text.
    write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    for (const auto& [object, baseFont] :
         {std::pair{kRegularFont, "Helvetica"}, std::pair{kBoldFont, "Helvetica-Bold"}}) {
        // Each offset is taken before the object's first byte, as the cross-reference table needs.
        m_offsets[size_t(object)] = m_written;
        write(QByteArray::number(object) + " 0 obj\n" + fontObject(baseFont) + "\nendobj\n");
    }
    m_offsets[kResources] = m_written;
    write(QByteArray::number(kResources) + " 0 obj\n<< /Font << /F1 " +
          QByteArray::number(kRegularFont) + " 0 R /F2 " + QByteArray::number(kBoldFont) +
          " 0 R >> >>\nendobj\n");
}

bool PdfWriter::write(const QByteArray& bytes) {
    // Failure is sticky: after one short write nothing more reaches the device and every later
    // call returns false.
    if (!m_ok)
        return false;
    const qint64 written = m_device.write(bytes);
    m_ok = written == bytes.size();
    // Only bytes the device accepted count, and a negative result counts as none, so m_written
    // stays the position up to which the file was written.
    m_written += std::max<qint64>(written, 0);
    return m_ok;
}

int PdfWriter::beginObject() {
    // The object's number is its index in m_offsets, so numbers run on without gaps.
    m_offsets.push_back(m_written);
    const int object = int(m_offsets.size()) - 1;
    write(QByteArray::number(object) + " 0 obj\n");
    return object;
}

// The page in PDF operators: points from the bottom-left corner of the
// sheet, texts on their baselines.
QByteArray PdfWriter::content(const Page& page) {
    // point() converts millimetres from the printable area's top-left into points from the sheet's
    // bottom-left by adding the margins and flipping y. On A4 portrait with 10 mm margins, (5, 20)
    // becomes x = 15 mm = 42.52 and y = 297 − 10 − 20 = 267 mm = 756.85.
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    const qreal sheetHeight = m_layout.fullRect(QPageLayout::Millimeter).height();
    QByteArray out;
    out.reserve(int(page.texts.size()) * 64 + int(page.lines.size()) * 48);
    const auto point = [&](qreal xMm, qreal yMm) {
        appendNumber(out, (margins.left() + xMm) * kPointsPerMm);
        out += ' ';
        appendNumber(out, (sheetHeight - margins.top() - yMm) * kPointsPerMm);
    };

    // -1 matches no width, so the first line always sets the pen; later lines set it only when the
    // width changes.
    qreal penWidth = -1;
    for (const PlacedLine& line : page.lines) {
        if (line.width != penWidth) {
            penWidth = line.width;
            appendNumber(out, penWidth * kPointsPerMm);
            out += " w\n";
        }
        point(line.line.x1(), line.line.y1());
        out += " m ";
        point(line.line.x2(), line.line.y2());
        out += " l S\n";
    }
    // Lines are stroked before the text object begins, because path operators are not allowed
    // between BT and ET.
    out += "BT\n";
    // A size of -1 matches no font, forcing Tf before the first text. F1 and F2 are the names
    // given to the fonts in the resource object.
    FontSpec current{-1, false};
    qreal ascent = 0;
    for (const PlacedText& text : page.texts) {
        if (!(text.font == current)) {
            current = text.font;
            // The ascent is measured once per font change; it moves each text from its rectangle's
            // top down to its baseline.
            ascent = m_measure.ascent(current);
            out += current.bold ? "/F2 " : "/F1 ";
            appendNumber(out, current.pointSize);
            out += " Tf\n";
        }
        qreal left = text.rect.left();
        // Wrapped lines keep their column's rectangle and alignment.
        if (text.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // Free space is the rectangle's width minus the measured text width: in a 40 mm
            // column, a 30 mm text moves 10 mm right, or 5 mm when centred.
            const qreal free = text.rect.width() - m_measure.width(text.text, current);
            left += text.align & Qt::AlignRight ? free : free / 2;
        }
        // An identity matrix with the point as translation places each text absolutely, whatever
        // text came before.
        out += "1 0 0 1 ";
        point(left, text.rect.top() + ascent);
        out += " Tm ";
        appendLiteral(out, text.text);
        out += " Tj\n";
    }
    out += "ET\n";
    return out;
}

bool PdfWriter::addPage(const Page& page) {
    // qCompress puts the length in front of the zlib stream; the file wants
    // the stream alone.
    const QByteArray stream = qCompress(content(page)).mid(4);
    // The content stream is written before the page that refers to it. Its Length is the
    // compressed size, which tells a reader where the stream's bytes end.
    const int contents = beginObject();
    write("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(stream);
    write("\nendstream\nendobj\n");

    const QRectF sheet = m_layout.fullRect(QPageLayout::Millimeter);
    // The page names the page tree kPages, which finish writes later; PDF allows such a reference
    // to an object that comes later in the file.
    m_pageObjects.push_back(beginObject());
    write("<< /Type /Page /Parent " + QByteArray::number(kPages) + " 0 R /MediaBox [0 0 " +
          sheetNumber(sheet.width() * kPointsPerMm) + ' ' +
          sheetNumber(sheet.height() * kPointsPerMm) + "] /Resources " +
          QByteArray::number(kResources) + " 0 R /Contents " + QByteArray::number(contents) +
          " 0 R >>\nendobj\n");
    return m_ok;
}

bool PdfWriter::finish() {
    if (m_pageObjects.empty())
        addPage(Page{});

    // The page tree and the catalogue take their reserved numbers; their offsets are recorded only
    // now, at the end of the file.
    m_offsets[kPages] = m_written;
    QByteArray kids;
    for (const int object : m_pageObjects)
        kids += QByteArray::number(object) + " 0 R ";
    write(QByteArray::number(kPages) + " 0 obj\n<< /Type /Pages /Count " +
          QByteArray::number(qsizetype(m_pageObjects.size())) + " /Kids [" + kids.trimmed() +
          "] >>\nendobj\n");

    m_offsets[kCatalog] = m_written;
    write(QByteArray::number(kCatalog) + " 0 obj\n<< /Type /Catalog /Pages " +
          QByteArray::number(kPages) + " 0 R >>\nendobj\n");

    // The information object is the last one numbered, so m_offsets is complete once it has begun.
    const int info = beginObject();
    write("<< /Title " + unicodeText(m_title) +
          " /Creator (travio) /Producer (travio) >>\nendobj\n");

    const qint64 xref = m_written;
    // Entry 0 is the head of the free list, with generation 65535. Every other entry is its
    // object's offset in ten digits, and each line is 20 bytes including the trailing space and
    // newline.
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
    for (size_t object = 1; object < m_offsets.size(); ++object)
        table += QByteArray::number(m_offsets[object]).rightJustified(10, '0') + " 00000 n \n";
    write(table);
    // Size is one more than the highest object number, and startxref gives the offset where "xref"
    // begins.
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root " +
          QByteArray::number(kCatalog) + " 0 R /Info " + QByteArray::number(info) +
          " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return m_ok;
}

} // namespace report
