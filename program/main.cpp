#include "ProgramStart.h"
#include "app/ErrorReportingApplication.h"
#include "platform/TimeZone.h"

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    ErrorReportingApplication app(argc, argv);
    return RunTravio(app);
}
