/*
 * Keeps the card file path in T_Optionen.CF_Pfad; with no options row the path reads empty.
 */
#include "CardPathSetting.h"

#include "app/global.h"

#include <QFileInfo>

namespace card {

QString StoredCardPath() {
    db::Recordset options = gConnection->query(QStringLiteral("SELECT CF_Pfad FROM T_Optionen"));
    return options.isEmpty() ? QString() : options["CF_Pfad"].asString();
}

void StoreCardPath(const QString& path) {
    // With no options row, nothing is stored.
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET CF_Pfad = ?"),
                      {QFileInfo(path).absoluteFilePath()});
}

} // namespace card
