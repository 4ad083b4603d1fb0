#include "WorkDir.h"

#include "app/global.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString deliveredDatabase() {
    return QStringLiteral(TRAVIO_DELIVERED_DB);
}

void WorkDirTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QFile::copy(deliveredDatabase(), path(kDatabaseFileName)));
    QFile::setPermissions(path(kDatabaseFileName),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    gWorkDir = m_dir.path();
    gDatabasePresent = true;
    OpenDatabase();
}

void WorkDirTest::TearDown() {
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    QDir::setCurrent(m_previousDir);
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
    EXPECT_EQ(dialogs.pendingExpectations(), 0) << "a scripted dialog was never shown";
}

QVariant WorkDirTest::scalar(const QString& sql, const db::Params& params) {
    db::Recordset set = gConnection->query(sql, params);
    return set.isEmpty() ? QVariant() : set.field(0).value();
}

} // namespace testsupport
