/*
 * Locates the user guide and bundles the real path lookup and the desktop browser into a
 * HelpBrowser.
 */
#include "UserGuide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

QString UserGuidePath(const QString& executableDir) {
    const QDir dir(executableDir);
    for (const QString& candidate : {QStringLiteral("help/handbuch.html"),
                                     QStringLiteral("../share/travio/help/handbuch.html")}) {
        const QFileInfo file(dir.filePath(candidate));
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return {};
}

HelpBrowser HelpBrowser::system() {
    return {[] { return UserGuidePath(QCoreApplication::applicationDirPath()); },
            [](const QUrl& url) { return QDesktopServices::openUrl(url); }};
}
