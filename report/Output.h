#pragma once

#include "Report.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints one laid-out page; the painter's origin is the top-left corner of
// the printable area, as on a printer or PDF writer.
void paintPage(QPainter& painter, const Document& document, int page);

// Paints every page on the device, one after the other (a printer or a PDF
// writer); false when the device cannot be painted on.
bool render(const Document& document, QPagedPaintDevice& device);

// Writes the pages as a PDF file. The file appears only when it is complete:
// it is written beside its target and renamed at the end. Returns an empty
// text on success, otherwise the German message for the user.
QString writePdf(const Document& document, const QString& path);

} // namespace report
