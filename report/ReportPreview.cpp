/*
 * Shows a report one page at a time in a modal dialog and offers printing and saving as PDF. The
 * constructor sets up the printer from the document, builds the dialog, toolbar, page spin box and
 * scrolled page view, then shows the first page. Every page change or zoom step goes through
 * showPage or zoomBy to renderCurrent, which lays out and paints only the current page into an
 * image. Printing passes through a print dialog to paint(), and saving goes through
 * savePdfWithChooser; both report failures through the user dialogs object.
 */
#include "ReportPreview.h"
#include "Output.h"

#include "platform/UserDialogs.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

const QString kSavePdf = QStringLiteral("Als PDF speichern");
constexpr qreal kScreenDpi = 96;
constexpr qreal kMmPerInch = 25.4;
constexpr qreal kMinZoom = 0.25;
constexpr qreal kMaxZoom = 4.0;

// The folder is the writable documents location, or else home.
QString suggestedPath(const PageSource& document) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QString title = document.documentTitle();
    QString name = title.isEmpty() ? QStringLiteral("Bericht") : title;
    // Slashes become dashes so the title cannot name a subfolder: "Fahrten 1/2" becomes "Fahrten
    // 1-2.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(dir).filePath(name + QStringLiteral(".pdf"));
}

// One page as the paper shows it: white, the printable area inside its margins.
QImage pagePicture(const PageSource& document, int index, qreal dpi) {
    const QPageLayout layout = document.layout();
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const qreal dotsPerMm = dpi / kMmPerInch;
    // The image covers the whole sheet: at 96 dpi a 210 mm width is 210 × 3.78, about 793 pixels.
    QImage image((paper * dotsPerMm).toSize(), QImage::Format_RGB32);
    // The resolution is recorded on the image in dots per metre, 3.7795 dots per mm giving 3780.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    // paintPage expects its origin at the printable area's top-left, so the painter is moved by
    // the margins, converted to pixels.
    painter.translate(printable.topLeft() * dotsPerMm);
    paintPage(painter, document.page(index));
    return image;
}

} // namespace

ReportPreview::ReportPreview(const PageSource& document, platform::UserDialogs& dialogs,
                             QWidget* parent)
    : m_document(document), m_dialogs(dialogs), m_printer(QPrinter::HighResolution) {
    m_printer.setPageLayout(document.layout());
    m_printer.setDocName(document.documentTitle());
    m_printer.setCreator(QStringLiteral("travio"));

    // The dialog is owned through the unique_ptr; the scroll area, page label and toolbar become
    // its children.
    m_dialog = std::make_unique<QDialog>(parent);
    m_dialog->setObjectName(QStringLiteral("ReportPreview"));
    const QString title = document.documentTitle();
    m_dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Druckvorschau")
                                             : QStringLiteral("Druckvorschau – ") + title);
    m_dialog->resize(1200, 900);

    m_scroll = new QScrollArea(m_dialog.get());
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("PreviewPage"));
    m_pageView->setAccessibleName(QStringLiteral("Seite"));
    m_scroll->setWidget(m_pageView);
    // Not resizable: the label keeps the image's size, so scroll bars appear when the zoomed page
    // exceeds the view.
    m_scroll->setWidgetResizable(false);

    // The toolbar must exist before the layout is built, since the layout finds it as the dialog's
    // child.
    buildToolBar();
    auto* layout = new QVBoxLayout(m_dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_dialog->findChild<QToolBar*>());
    layout->addWidget(m_scroll, 1);

    // m_current starts at -1, so this call is not skipped as a repeat and draws the first page.
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
    auto* toolBar = new QToolBar(m_dialog.get());
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action is connected with this as context object, so its slot stops firing once the
    // preview is destroyed.
    const auto action = [&](const QString& text, const char* name, QKeySequence key, auto&& slot) {
        auto* a = toolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_first = action(QStringLiteral("Erste Seite"), "actErsteSeite", QKeySequence(Qt::Key_Home),
                     [this] { showPage(0); });
    m_previous = action(QStringLiteral("Vorige Seite"), "actVorigeSeite",
                        QKeySequence(Qt::Key_PageUp), [this] { showPage(m_current - 1); });
    m_pageNumber = new QSpinBox;
    m_pageNumber->setObjectName(QStringLiteral("sePage"));
    m_pageNumber->setAccessibleName(QStringLiteral("Seite"));
    m_pageNumber->setPrefix(QStringLiteral("Seite "));
    m_pageNumber->setSuffix(QStringLiteral(" von %1").arg(m_document.pageCount()));
    // The range is at least 1, so a report without pages still has a valid range.
    m_pageNumber->setRange(1, std::max(1, m_document.pageCount()));
    // Without keyboard tracking, valueChanged fires when typing is finished, not for each digit,
    // so typing a number does not lay out every page it passes through.
    m_pageNumber->setKeyboardTracking(false);
    toolBar->addWidget(m_pageNumber);
    connect(m_pageNumber, &QSpinBox::valueChanged, this,
            [this](int number) { showPage(number - 1); });
    m_next = action(QStringLiteral("Nächste Seite"), "actNaechsteSeite",
                    QKeySequence(Qt::Key_PageDown), [this] { showPage(m_current + 1); });
    m_last = action(QStringLiteral("Letzte Seite"), "actLetzteSeite", QKeySequence(Qt::Key_End),
                    [this] { showPage(m_document.pageCount() - 1); });
    toolBar->addSeparator();
    // Each step is a factor of 1.25. From 1.0, six steps up reach 3.81 and the seventh is clamped
    // to 4.0; seven steps down reach 0.21, clamped to 0.25.
    action(QStringLiteral("Verkleinern"), "actVerkleinern", QKeySequence::ZoomOut,
           [this] { zoomBy(1 / 1.25); });
    action(QStringLiteral("Vergrößern"), "actVergroessern", QKeySequence::ZoomIn,
           [this] { zoomBy(1.25); });
    toolBar->addSeparator();
    m_print = action(QStringLiteral("&Drucken …"), "actDrucken", QKeySequence::Print,
                     [this] { printWithDialog(); });
    m_savePdf = action(QStringLiteral("Als &PDF speichern"), "actAlsPdfSpeichern", {},
                       [this] { savePdf(); });
    m_savePdf->setToolTip(kSavePdf);
    toolBar->addSeparator();
    action(QStringLiteral("Schließen"), "actSchliessen", {}, [this] { m_dialog->reject(); });
}

void ReportPreview::showPage(int index) {
    const int count = m_document.pageCount();
    // Indices from the buttons and shortcuts are clamped: Page Up on the first page asks for -1,
    // which becomes 0 and then returns at once.
    index = std::clamp(index, 0, std::max(0, count - 1));
    if (index == m_current)
        return;
    m_current = index;
    {
        // The blocker keeps setValue from emitting valueChanged, which would call showPage again.
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setValue(index + 1);
    }
    m_first->setEnabled(index > 0);
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index + 1 < count);
    m_last->setEnabled(index + 1 < count);
    renderCurrent();
}

void ReportPreview::zoomBy(qreal factor) {
    m_zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    renderCurrent();
}

void ReportPreview::renderCurrent() {
    // Each render lays out the page again through pagePicture; m_shown keeps the picture for
    // shownPage.
    m_shown = pagePicture(m_document, m_current, kScreenDpi * m_zoom);
    m_pageView->setPixmap(QPixmap::fromImage(m_shown));
    m_pageView->resize(m_shown.size());
}

void ReportPreview::printWithDialog() {
    QPrintDialog choose(&m_printer, m_dialog.get());
    // Nothing is printed when the dialog is cancelled.
    if (choose.exec() == QDialog::Accepted)
        paint(&m_printer);
}

int ReportPreview::exec() {
    return m_dialog->exec();
}

void ReportPreview::paint(QPrinter* printer) {
    // Printing counts as done only when render succeeds and the printer has not ended in its error
    // state; otherwise the user sees the message.
    if (render(m_document, *printer) && printer->printerState() != QPrinter::Error)
        return;
    m_dialogs.message(QStringLiteral("Der Bericht konnte nicht gedruckt werden. Bitte prüfen "
                                     "Sie, ob der Drucker eingerichtet und erreichbar ist."),
                      platform::Icon::Error, QStringLiteral("Drucken"));
}

bool ReportPreview::savePdf() {
    return savePdfWithChooser(m_document, m_dialogs);
}

void showPreview(const PageSource& document, platform::UserDialogs& dialogs, QWidget* parent,
                 const PreviewRunner& run) {
    ReportPreview preview(document, dialogs, parent);
    // An empty runner means a normal modal run; either way the preview lives only for this call.
    if (run)
        run(preview);
    else
        preview.exec();
}

bool savePdfWithChooser(const PageSource& document, platform::UserDialogs& dialogs) {
    QString path = dialogs.saveFileName(kSavePdf, suggestedPath(document),
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
    // An empty name means the chooser was cancelled; nothing is written and no message is shown.
    if (path.isEmpty())
        return false;
    // The extension is added unless it is already there in any letter case: "Fahrten" becomes
    // "Fahrten.pdf", while "Fahrten.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // An empty text from writePdf means success; any other text is shown to the user as it is.
    const QString error = writePdf(document, path);
    if (error.isEmpty())
        return true;
    dialogs.message(error, platform::Icon::Error, kSavePdf);
    return false;
}

} // namespace report
