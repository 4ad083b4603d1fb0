#pragma once

#include "Report.h"

#include <QObject>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QPrintPreviewDialog;
class QWidget;

namespace platform {
class UserDialogs;
}

namespace report {

// The modal print preview of a prepared report: the user looks at the pages,
// prints them, or saves them as PDF ("Als PDF speichern").
class ReportPreview : public QObject {
    Q_OBJECT
public:
    ReportPreview(const Document& document, platform::UserDialogs& dialogs,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewDialog& dialog() { return *m_dialog; }
    QAction* savePdfAction() const { return m_savePdf; }
    QPrinter& printer() { return m_printer; }

    // Runs the preview modally until the user closes it.
    int exec();
    // Paints the pages on the printer of a preview or print run; a printer
    // that fails is reported to the user.
    void paint(QPrinter* printer);
    // Asks for a file name and writes the pages there; false when the user
    // cancelled or the file could not be written (the user was told).
    bool savePdf();

private:
    const Document& m_document;
    platform::UserDialogs& m_dialogs;
    QPrinter m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
    QAction* m_savePdf = nullptr;
};

// Runs the preview; tests pass a runner that inspects it instead of exec().
using PreviewRunner = std::function<void(ReportPreview&)>;
void showPreview(const Document& document, platform::UserDialogs& dialogs, QWidget* parent,
                 const PreviewRunner& run = {});

// Asks for a file name and writes the report as PDF, reporting a failure.
bool savePdfWithChooser(const Document& document, platform::UserDialogs& dialogs);

} // namespace report
