#include "ProgramStart.h"
#include "app/ErrorReportingApplication.h"
#include "app/GermanLanguage.h"

#include <QByteArray>

int main(int argc, char** argv) {
    // Without TZ, the C library looks at /etc/localtime again on every
    // local-time conversion, and the lists convert many dates.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    ErrorReportingApplication app(argc, argv);
    InstallGermanLanguage();
    return RunTravio(app);
}
