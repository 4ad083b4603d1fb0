/*
 * Sets the program time zone first, then builds the application, installs German and runs the
 * program.
 */
#include "ProgramStart.h"
#include "app/ErrorReportingApplication.h"
#include "app/GermanLanguage.h"
#include "platform/TimeZone.h"

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    ErrorReportingApplication app(argc, argv);
    InstallGermanLanguage();
    return RunTravio(app);
}
