#pragma once

#include "Report.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QWidget;

namespace platform {
class UserDialogs;
}

namespace report {

// The modal print preview of a report: the user pages through it, prints it,
// or saves it as PDF ("Als PDF speichern"). Only the page shown is laid out
// and painted, so the first page appears at once however long the report.
class ReportPreview : public QObject {
    Q_OBJECT
public:
    ReportPreview(const PageSource& document, platform::UserDialogs& dialogs,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    QDialog& dialog() { return *m_dialog; }
    QAction* savePdfAction() const { return m_savePdf; }
    QAction* printAction() const { return m_print; }
    QPrinter& printer() { return m_printer; }

    // Runs the preview modally until the user closes it.
    int exec();
    // Paints the pages on the printer of a print run; a printer that fails
    // is reported to the user.
    void paint(QPrinter* printer);
    // Asks for a file name and writes the pages there; false when the user
    // cancelled or the file could not be written (the user was told).
    bool savePdf();

    // The page shown (0 = the first) and the picture of it.
    int currentPage() const { return m_current; }
    void showPage(int index);
    const QImage& shownPage() const { return m_shown; }

private:
    void buildToolBar();
    void zoomBy(qreal factor);
    void renderCurrent();
    void printWithDialog();

    const PageSource& m_document;
    platform::UserDialogs& m_dialogs;
    QPrinter m_printer;
    std::unique_ptr<QDialog> m_dialog;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_print = nullptr;
    QAction* m_savePdf = nullptr;
    int m_current = -1;
    qreal m_zoom = 1.0;
    QImage m_shown;
};

// Runs the preview; tests pass a runner that inspects it instead of exec().
using PreviewRunner = std::function<void(ReportPreview&)>;
void showPreview(const PageSource& document, platform::UserDialogs& dialogs, QWidget* parent,
                 const PreviewRunner& run = {});

// Asks for a file name and writes the report as PDF, reporting a failure.
bool savePdfWithChooser(const PageSource& document, platform::UserDialogs& dialogs);

} // namespace report
