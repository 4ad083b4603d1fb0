// Main of the window tests: the application object is the program's own, so
// that errors escaping a handler take the program's path to the user.
#include "app/ErrorReportingApplication.h"
#include "tests/support/TestProcess.h"

int main(int argc, char** argv) {
    testsupport::prepareTestProcess();
    ErrorReportingApplication app(argc, argv);
    return testsupport::runAllTests(argc, argv);
}
