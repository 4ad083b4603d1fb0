/*
 * Appends to an engine message the advice of the first table entry whose text it contains, matched
 * case-insensitively.
 */
#include "EngineAdvice.h"

namespace db {

QString withAdvice(const QString& engineMessage, std::span<const EngineAdvice> table) {
    for (const EngineAdvice& entry : table)
        if (engineMessage.contains(QLatin1String(entry.engineText), Qt::CaseInsensitive))
            return engineMessage + QStringLiteral("\n\n") + QString::fromUtf8(entry.advice);
    return engineMessage;
}

} // namespace db
