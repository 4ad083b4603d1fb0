#include "ReportPreview.h"
#include "Output.h"

#include "platform/UserDialogs.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QStandardPaths>
#include <QToolBar>

namespace report {

namespace {

const QString kSavePdf = QStringLiteral("Als PDF speichern");

QString suggestedPath(const Document& document) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    QString name = document.title.isEmpty() ? QStringLiteral("Bericht") : document.title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(dir).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

ReportPreview::ReportPreview(const Document& document, platform::UserDialogs& dialogs,
                             QWidget* parent)
    : m_document(document), m_dialogs(dialogs), m_printer(QPrinter::HighResolution) {
    m_printer.setPageLayout(document.pageLayout);
    m_printer.setDocName(document.title);
    m_printer.setCreator(QStringLiteral("travio"));
    m_dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    m_dialog->setObjectName(QStringLiteral("ReportPreview"));
    m_dialog->setWindowTitle(document.title.isEmpty()
                                 ? QStringLiteral("Druckvorschau")
                                 : QStringLiteral("Druckvorschau – ") + document.title);
    connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);

    m_savePdf = new QAction(QStringLiteral("Als &PDF speichern"), m_dialog.get());
    m_savePdf->setObjectName(QStringLiteral("actAlsPdfSpeichern"));
    m_savePdf->setToolTip(kSavePdf);
    if (auto* toolBar = m_dialog->findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_savePdf);
    } else {
        m_dialog->addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, [this] { savePdf(); });
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::exec() {
    return m_dialog->exec();
}

void ReportPreview::paint(QPrinter* printer) {
    if (render(m_document, *printer) && printer->printerState() != QPrinter::Error)
        return;
    m_dialogs.message(QStringLiteral("Der Bericht konnte nicht gedruckt werden. Bitte prüfen "
                                     "Sie, ob der Drucker eingerichtet und erreichbar ist."),
                      platform::Icon::Error, QStringLiteral("Drucken"));
}

bool ReportPreview::savePdf() {
    return savePdfWithChooser(m_document, m_dialogs);
}

void showPreview(const Document& document, platform::UserDialogs& dialogs, QWidget* parent,
                 const PreviewRunner& run) {
    ReportPreview preview(document, dialogs, parent);
    if (run)
        run(preview);
    else
        preview.exec();
}

bool savePdfWithChooser(const Document& document, platform::UserDialogs& dialogs) {
    QString path = dialogs.saveFileName(kSavePdf, suggestedPath(document),
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const QString error = writePdf(document, path);
    if (error.isEmpty())
        return true;
    dialogs.message(error, platform::Icon::Error, kSavePdf);
    return false;
}

} // namespace report
