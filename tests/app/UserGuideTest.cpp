#include "app/UserGuide.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// The guide is found beside the program in the build tree and in the installed
// layout (bin/ beside share/travio/help), the build tree's copy first.
TEST(UserGuidePath, FindsTheGuideOfTheBuildTreeOrTheInstallation) {
    struct Case {
        const char* name;
        QStringList files; // relative to the prefix
        QString expected;  // relative to the prefix; empty: not found
    };
    const QList<Case> cases = {
        {"build tree", {"bin/help/handbuch.html"}, "bin/help/handbuch.html"},
        {"installed", {"share/travio/help/handbuch.html"}, "share/travio/help/handbuch.html"},
        {"both",
         {"bin/help/handbuch.html", "share/travio/help/handbuch.html"},
         "bin/help/handbuch.html"},
        {"nothing", {}, ""},
        {"other program's data", {"share/other/help/handbuch.html"}, ""},
        {"a directory of that name", {"bin/help/handbuch.html/x"}, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        QDir().mkpath(prefix.filePath("bin"));
        for (const QString& file : c.files)
            touch(prefix.filePath(file));
        const QString expected = c.expected.isEmpty()
                                     ? QString()
                                     : QFileInfo(prefix.filePath(c.expected)).canonicalFilePath();
        EXPECT_EQ(UserGuidePath(prefix.filePath("bin")), expected) << c.name;
    }
}
