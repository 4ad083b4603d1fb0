// kompaktor: compacts and repairs the database travio.mdb in the current directory.
#include "ApplicationSetup.h"
#include "KompaktorFenster.h"
#include "platform/widgets/QtUserDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kompaktor::setUpApplication();
    platform::QtUserDialogs dialogs;
    TForm1 window(dialogs);
    window.show();
    return QApplication::exec();
}
