#pragma once

#include "report/Report.h"

#include <QProcess>
#include <QString>
#include <optional>

namespace reporttest {

// The placed text of a page that reads exactly text.
inline std::optional<report::PlacedText> find(const report::Document& document, int page,
                                              const QString& text) {
    for (const report::PlacedText& placed : document.pages[size_t(page)].texts)
        if (placed.text == text)
            return placed;
    return std::nullopt;
}

// The text printed on the same line to the right of label (a value beside its label).
inline QString beside(const report::Document& document, int page, const QString& label) {
    const auto anchor = find(document, page, label);
    if (!anchor)
        return QStringLiteral("<no label %1>").arg(label);
    const report::PlacedText* best = nullptr;
    for (const report::PlacedText& placed : document.pages[size_t(page)].texts) {
        if (qAbs(placed.rect.top() - anchor->rect.top()) > 0.5 ||
            placed.rect.left() <= anchor->rect.left())
            continue;
        if (!best || placed.rect.left() < best->rect.left())
            best = &placed;
    }
    return best ? best->text : QString();
}

// The text of a PDF as pdftotext reads it.
inline QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace reporttest
