#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace platform {
class UserDialogs;
}

// The window of kompaktor: compacts and repairs travio.mdb in the current
// directory with the password setting shared with travio.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(platform::UserDialogs& dialogs, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // Compacts fileName (in the current directory); shows why not and
    // returns false when it cannot.
    bool DatabaseCompact(const QString& fileName);

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

private:
    platform::UserDialogs& m_dialogs;
};
