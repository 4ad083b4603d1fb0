/*
 * Turns an evaluation report request into pages and hands them to the print preview or to the PDF
 * writer. The request is a variant over the five report kinds. prepareEvaluationReport visits it
 * and lays out every page as a Document. The preview and PDF entry points go through
 * pagesWithWaitCursor instead, which keeps the trip list paged and shows the wait cursor while
 * pages are laid out.
 */
#include "ReportPrinting.h"

#include <QApplication>
#include <QCursor>

namespace evaluation {

namespace {

// The hourglass while the pages are laid out.
class WaitCursor {
public:
    // The destructor restores the cursor, so a builder that throws still puts it back. Copying is
    // deleted so no two objects restore for one override.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Holds one call operator per variant alternative. std::visit needs every alternative covered, so
// a new report kind does not compile until it gets an overload here.
struct Prepare {
    const ReportStamp& stamp;
    report::Document operator()(const TripReportInput& in) const {
        return buildTripReport(in, stamp);
    }
    report::Document operator()(const AllDriversReport& r) const {
        return buildAllDriversReport(r.input, stamp);
    }
    report::Document operator()(const DriverDaysReport& r) const {
        return buildDriverDaysReport(r.input, stamp);
    }
    report::Document operator()(const DriverDayReport& r) const {
        return buildDriverDayReport(r.input, stamp);
    }
    report::Document operator()(const VehicleKmReport& r) const {
        return buildVehicleKmReport(r.input, stamp);
    }
};

// The trip list can run to thousands of pages: it is laid out page by page
// as it is shown or printed. The other reports are a few pages.
std::unique_ptr<report::PageSource> pagesWithWaitCursor(const EvaluationReport& request,
                                                        const ReportStamp& stamp) {
    // The cursor lasts until return. It covers the page count of the trip list or the full layout
    // of the other reports, but not the preview that follows.
    WaitCursor wait;
    if (const auto* trips = std::get_if<TripReportInput>(&request))
        return pagedTripReport(*trips, stamp);
    return std::make_unique<report::Document>(prepareEvaluationReport(request, stamp));
}

} // namespace

report::Document prepareEvaluationReport(const EvaluationReport& request,
                                         const ReportStamp& stamp) {
    return std::visit(Prepare{stamp}, request);
}

void previewEvaluationReport(const EvaluationReport& request, const ReportStamp& stamp,
                             platform::UserDialogs& dialogs, QWidget* parent,
                             const report::PreviewRunner& run) {
    // The pages are kept alive across showPreview, which only gets a reference to them.
    const auto pages = pagesWithWaitCursor(request, stamp);
    report::showPreview(*pages, dialogs, parent, run);
}

bool saveEvaluationReportPdf(const EvaluationReport& request, const ReportStamp& stamp,
                             platform::UserDialogs& dialogs) {
    const auto pages = pagesWithWaitCursor(request, stamp);
    return report::savePdfWithChooser(*pages, dialogs);
}

} // namespace evaluation
