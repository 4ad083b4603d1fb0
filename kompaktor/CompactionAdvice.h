#pragma once

#include <QString>

namespace kompaktor {

// The text shown when the compaction fails with the engine's message: that
// message, followed by what the user can do about it where the cause is known.
QString compactionErrorText(const QString& engineMessage);

} // namespace kompaktor
