#include "platform/widgets/QtUserDialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::Icon;
using platform::QtUserDialogs;

// Names, card texts and paths reach message boxes; none of them is markup.
TEST(QtUserDialogs, BoxesShowTheirTextsAsTyped) {
    const QString text = QStringLiteral("Ort <b>x</b> & <i>Café</i>\nC:\\Karte <1>");
    const std::unique_ptr<QMessageBox> boxes[] = {
        QtUserDialogs::messageBox(text, Icon::Error, QString()),
        QtUserDialogs::questionBox(text, QString(), Icon::Question, true),
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Travio"));
    }
    EXPECT_EQ(boxes[1]->button(QMessageBox::Yes)->text(), QStringLiteral("Ja"));
    EXPECT_EQ(static_cast<QAbstractButton*>(boxes[1]->defaultButton()),
              boxes[1]->button(QMessageBox::No));
}
