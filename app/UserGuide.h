#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The user guide's HTML page: beside the executable in the build tree
// (help/handbuch.html) or in the installed data directory
// (../share/travio/help/handbuch.html seen from the executable). Empty when
// neither exists.
QString UserGuidePath(const QString& executableDir);

// How the main window shows the user guide; tests replace both parts so that
// no browser starts.
struct HelpBrowser {
    std::function<QString()> guidePath; // empty result: no guide installed
    std::function<bool(const QUrl&)> open;

    // The guide next to the running program, opened with the desktop's browser.
    static HelpBrowser system();
};
