#pragma once

#include "Report.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints one laid-out page; the painter's origin is the top-left corner of
// the printable area, as on a printer or PDF writer.
void paintPage(QPainter& painter, const Page& page);

// Paints every page on the device, one after the other (a printer or a PDF
// writer), each laid out just before it is painted; false when the device
// cannot be painted on.
bool render(const PageSource& document, QPagedPaintDevice& device);

// Writes the pages as a PDF file. The file appears only when it is complete:
// it is written beside its target and renamed at the end. Returns an empty
// text on success, otherwise the German message for the user.
QString writePdf(const PageSource& document, const QString& path);

} // namespace report
