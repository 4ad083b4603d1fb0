// Main of the window tests: the application object is the program's own, so
// that errors escaping a handler take the program's path to the user.
#include "app/ErrorReportingApplication.h"
#include "app/GermanLanguage.h"

#include <QStandardPaths>
#include <QStyleFactory>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    ErrorReportingApplication app(argc, argv);
    InstallGermanLanguage();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Travio"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
