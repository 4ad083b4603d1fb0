/*
 * Checks DatabaseErrorText. For each known engine message, the engine's own text stays at the
 * start and German advice follows it. An unknown message comes back unchanged.
 */
#include "app/ErrorAdvice.h"

#include <gtest/gtest.h>

TEST(ErrorAdvice, KnownEngineErrorsGetAdviceAfterTheEnginesMessage) {
    struct Case {
        const char* engine;
        const char* advicePart; // nullptr: the message stays as it is
    };
    const Case cases[] = {
        {"database is locked", "Beenden Sie das andere Programm"},
        {"file is encrypted or is not a database", "Prüfen Sie das Passwort"},
        {"database disk image is malformed", "Datensicherung zurück"},
        {"attempt to write a readonly database", "Schreibrechte"},
        {"unable to open database file", "schreiben dürfen"},
        {"database or disk is full", "Schaffen Sie Platz"},
        {"no such table: T_X", nullptr},
    };
    for (const Case& c : cases) {
        const QString text = DatabaseErrorText(QString::fromUtf8(c.engine));
        // The prefix check runs for every case, so the engine's text stays visible whether or not
        // advice is added.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.engine))) << c.engine;
        if (c.advicePart)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.advicePart))) << c.engine;
        else
            EXPECT_EQ(text, QString::fromUtf8(c.engine));
    }
}
