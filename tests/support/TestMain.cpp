// Shared main of the test programs: fixes what makes runs differ.
#include "TestProcess.h"

#include <QApplication>

int main(int argc, char** argv) {
    testsupport::prepareTestProcess();
    QApplication app(argc, argv);
    return testsupport::runAllTests(argc, argv);
}
