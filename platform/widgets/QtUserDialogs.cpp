/*
 * Shows the program's messages, questions, input boxes and file choosers with Qt's standard
 * dialogs, each parented to the application's active window. The three box builders create a
 * QMessageBox with plain-text content and German button labels; message, question and confirm
 * build one, run it modally with exec and map its result to the answer. The unique_ptr frees each
 * box when the call returns. An empty title falls back to the application name for boxes and the
 * input dialog, but not for the file choosers.
 */
#include "platform/widgets/QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// Icon::None, and any value outside the switch, gives no icon.
QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

std::unique_ptr<QMessageBox> QtUserDialogs::messageBox(const QString& text, Icon icon,
                                                       const QString& title) {
    // The text goes in empty here and is set after the format is fixed to plain text below.
    auto box = std::make_unique<QMessageBox>(toQt(icon), titleOr(title), QString(), QMessageBox::Ok,
                                             QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

std::unique_ptr<QMessageBox> QtUserDialogs::questionBox(const QString& text, const QString& title,
                                                        Icon icon, bool defaultNo) {
    auto box = std::make_unique<QMessageBox>(toQt(icon), titleOr(title), QString(),
                                             QMessageBox::Yes | QMessageBox::No,
                                             QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // The & marks the letter for the keyboard shortcut (Alt+J, Alt+N).
    box->button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box->button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box->setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    return box;
}

std::unique_ptr<QMessageBox> QtUserDialogs::confirmBox(const QString& text, const QString& title,
                                                       Icon icon) {
    auto box = std::make_unique<QMessageBox>(toQt(icon), titleOr(title), QString(),
                                             QMessageBox::Ok | QMessageBox::Cancel,
                                             QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    box->setDefaultButton(QMessageBox::Ok);
    // Escape or closing the box answers Cancel, so confirm returns false then.
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

void QtUserDialogs::message(const QString& text, Icon icon, const QString& title) {
    messageBox(text, icon, title)->exec();
}

bool QtUserDialogs::question(const QString& text, const QString& title, Icon icon, bool defaultNo) {
    // Any result other than Yes counts as No.
    return questionBox(text, title, icon, defaultNo)->exec() == QMessageBox::Yes;
}

bool QtUserDialogs::confirm(const QString& text, const QString& title, Icon icon) {
    return confirmBox(text, title, icon)->exec() == QMessageBox::Ok;
}

std::optional<QString> QtUserDialogs::inputText(const QString& title, const QString& prompt,
                                                const QString& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), titleOr(title), prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    // ok is false only on cancel; an empty text confirmed with OK comes back as an empty string,
    // not nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtUserDialogs::openFileName(const QString& title, const QString& startPath,
                                    const QString& filter) {
    // The title is passed as it is, so an empty title stays empty here.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startPath, filter);
}

QString QtUserDialogs::saveFileName(const QString& title, const QString& startPath,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, startPath, filter);
}

QString QtUserDialogs::existingDirectory(const QString& title, const QString& startDir) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startDir);
}

void QtUserDialogs::beep() {
    QApplication::beep();
}

} // namespace platform
