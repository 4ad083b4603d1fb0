// kompaktor: compacts and repairs the database travio.mdb in the current directory.
#include "KompaktorFenster.h"
#include "platform/widgets/QtUserDialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Travio DB-Tool"));
    QApplication::setApplicationDisplayName(QStringLiteral("Travio DB-Tool"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    platform::QtUserDialogs dialogs;
    TForm1 window(dialogs);
    window.show();
    return QApplication::exec();
}
