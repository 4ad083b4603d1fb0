#pragma once

#include "Report.h"
#include "TextMeasure.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <vector>

class QIODevice;

namespace report {

// Writes laid-out pages as a PDF, each page's content to the device as soon
// as it is added: what stays in memory until the end is one offset per
// object, so a report of thousands of pages costs no more than one page.
// The texts print in the standard fonts Helvetica and Helvetica-Bold, the
// metric twins of the report font, so widths measured for the layout hold.
class PdfWriter {
public:
    PdfWriter(QIODevice& device, const QPageLayout& layout, const QString& title);

    // False once anything could not be written; the device tells why.
    bool addPage(const Page& page);
    // The page tree, catalogue, document information and cross-reference
    // table; a document without pages gets one empty page.
    bool finish();

private:
    bool write(const QByteArray& bytes);
    int beginObject();
    QByteArray content(const Page& page);

    QIODevice& m_device;
    QPageLayout m_layout;
    QString m_title;
    TextMeasure m_measure;
    qint64 m_written = 0;
    bool m_ok = true;
    // Offset of each object in the file, by object number (0 is unused).
    std::vector<qint64> m_offsets;
    std::vector<int> m_pageObjects;
};

// The text as Windows-1252 bytes, the encoding of the standard fonts; a
// character the code page does not hold becomes "?".
QByteArray toWinAnsi(const QString& text);

} // namespace report
