/*
 * Sets the application name and the German default locale, and installs Qt's German texts only if
 * they load; the translator is parented to the application object, which must already exist.
 */
#include "ApplicationSetup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kompaktor {

void setUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Travio DB-Tool"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}

} // namespace kompaktor
