#pragma once

#include <QString>

namespace db::engine {

// The server's message followed by what the user can do about it (refused
// login, unreachable server, missing rights, unknown database), in German.
QString withServerAdvice(const QString& serverMessage);

} // namespace db::engine
