/*
 * Creates the application object and returns, as the exit code, what RunTravio yields for it.
 */
#include "ErrorReportingApplication.h"
#include "ProgramStart.h"

int main(int argc, char** argv) {
    ErrorReportingApplication app(argc, argv);
    return RunTravio(app);
}
