#pragma once

#include <QString>
#include <span>

namespace db {

// What the user can do about an error of the engine, which reports in
// English: engineText is a part of the engine's message, advice the German
// text shown after it.
struct EngineAdvice {
    const char* engineText;
    const char* advice;
};

// The engine's message as it is (for support), followed by the advice of the
// first entry whose engine text it contains, if any.
QString withAdvice(const QString& engineMessage, std::span<const EngineAdvice> table);

} // namespace db
