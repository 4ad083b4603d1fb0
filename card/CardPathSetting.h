#pragma once

#include <QString>

namespace card {

// The card file last accepted, kept as T_Optionen.CF_Pfad: the import and the
// list editor start from it. Stored as an absolute path.
QString StoredCardPath();
void StoreCardPath(const QString& path);

} // namespace card
