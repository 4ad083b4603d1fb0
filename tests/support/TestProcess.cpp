/*
 * Fixes the process so that test runs do not differ, in two halves around the application object.
 */
#include "TestProcess.h"

#include "app/GermanLanguage.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace testsupport {

void prepareTestProcess() {
    // Must happen before QApplication is built, since it picks the platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
}

int runAllTests(int& argc, char** argv) {
    InstallGermanLanguage();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Travio"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
