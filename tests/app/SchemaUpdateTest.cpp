// A database of an earlier version gets the current indexes when it is opened,
// and the main window's count of waiting raw trips reads one of them.
#include "app/VehicleOverview.h"
#include "app/global.h"
#include "tests/support/WorkDir.h"

#include <gtest/gtest.h>

namespace {

using SchemaUpdateTest = testsupport::WorkDirTest;

QString definition(const QString& index) {
    db::Recordset row = gConnection->query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=?"), {index});
    return row.isEmpty() ? QString() : row["sql"].asString();
}

QString plan(const QString& sql, const db::Params& params) {
    db::Recordset rows = gConnection->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    QStringList details;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        details << rows["detail"].asString();
    return details.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(SchemaUpdateTest, DatabaseWithoutTheWaitingTripIndexGetsItWhenOpened) {
    const QString delivered = definition(QStringLiteral("IX_basis_waiting"));
    ASSERT_TRUE(delivered.contains("WHERE")) << delivered.toStdString();
    gConnection->exec(QStringLiteral("DROP INDEX IX_basis_waiting"));
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();

    OpenDatabase();
    EXPECT_EQ(definition(QStringLiteral("IX_basis_waiting")), delivered);
    // Opening again keeps it as it is.
    OpenDatabase();
    EXPECT_EQ(definition(QStringLiteral("IX_basis_waiting")), delivered);

    // The count reads only the index, never the raw trips themselves.
    const QString count = plan(WaitingRawTripCountSql(), {QStringLiteral("7 - AB-C 1, Bus")});
    EXPECT_TRUE(count.contains("USING COVERING INDEX IX_basis_waiting (KFZid=?"))
        << count.toStdString();
}
