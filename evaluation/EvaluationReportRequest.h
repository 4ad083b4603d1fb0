#pragma once

#include "ReportPrinting.h"

#include <optional>

class TF_AuswertungVeMo;

namespace evaluation {

// The printed form of the view the evaluation window shows: its rows and the
// texts of its filter. The trip list runs its selection again, so the report
// also holds the entries the screen list leaves out.
std::optional<EvaluationReport> currentReport(const TF_AuswertungVeMo& form);

} // namespace evaluation
