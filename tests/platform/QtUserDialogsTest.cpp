#include "platform/widgets/QtUserDialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::Icon;
using platform::QtUserDialogs;

// Names, card texts and paths reach message boxes; none of them is markup.
TEST(QtUserDialogs, BoxesShowTheirTextsAsTyped) {
    const QString text = QStringLiteral("Ort <b>x</b> & <i>Café</i>\nC:\\Karte <1>");
    const std::unique_ptr<QMessageBox> boxes[] = {
        QtUserDialogs::messageBox(text, Icon::Error, QString()),
        QtUserDialogs::questionBox(text, QString(), Icon::Question, true),
        QtUserDialogs::confirmBox(text, QString(), Icon::Question),
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Travio"));
    }
    EXPECT_EQ(static_cast<QAbstractButton*>(boxes[1]->defaultButton()),
              boxes[1]->button(QMessageBox::No));
}

// A question is answered from the keyboard too: Alt+J and Alt+N.
TEST(QtUserDialogs, QuestionIsAnsweredWithItsAccessKeys) {
    for (const auto& [key, answer] :
         {std::pair{Qt::Key_J, QMessageBox::Yes}, std::pair{Qt::Key_N, QMessageBox::No}}) {
        const auto box = QtUserDialogs::questionBox(QStringLiteral("Fortfahren?"), QString(),
                                                    Icon::Question, answer == QMessageBox::Yes);
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        QTest::keyClick(box.get(), key, Qt::AltModifier);
        // The access key presses its button at once (and clicks it a moment later).
        EXPECT_TRUE(box->button(answer)->isDown()) << int(answer);
        EXPECT_FALSE(box->defaultButton()->isDown()) << int(answer);
    }
}

// A step the user may skip is offered with OK and Abbrechen; Escape skips it.
TEST(QtUserDialogs, ConfirmOffersOkAndCancel) {
    const auto box =
        QtUserDialogs::confirmBox(QStringLiteral("Karte gefunden."), QString(), Icon::Question);
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    texts.sort();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Abbrechen"), QStringLiteral("OK")}));
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Ok));
    box->show();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::Cancel));
}
