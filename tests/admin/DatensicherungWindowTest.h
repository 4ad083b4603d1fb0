#pragma once

#include "admin/Datensicherung.h"
#include "tests/support/WorkDir.h"

#include <QPushButton>
#include <QTest>
#include <memory>

// A test of the backup window on the test's logbook, shown as the user
// opens it and driven by clicks.
class DatensicherungWindowTest : public testsupport::WorkDirTest {
protected:
    void TearDown() override {
        window.reset();
        WorkDirTest::TearDown();
    }

    TF_Datensicherung& show() {
        window = std::make_unique<TF_Datensicherung>(dialogs, clock);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TF_Datensicherung> window;
};
