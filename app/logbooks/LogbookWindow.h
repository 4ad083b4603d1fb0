#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;

namespace platform {
class UserDialogs;
}

namespace logbooks {

struct Logbook;
class LogbookSession;
class ServerDialogs;

// "Mandanten": the user's logbooks. Adds a new one (a folder that gets the
// delivered database), an existing one or a database on a server, opens
// another, renames and removes entries; removing never touches a logbook's
// data.
class LogbookWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a logbook in place of the open one; true when it is open (the
    // session then has it as its open entry). It reports its own errors.
    using Opener = std::function<bool(const Logbook&)>;

    LogbookWindow(platform::UserDialogs& dialogs, ServerDialogs& serverDialogs,
                  LogbookSession& session, QString deliveredDir, Opener opener,
                  QWidget* parent = nullptr);

    QTableWidget* SGMandanten = nullptr;
    QPushButton* BtOeffnen = nullptr;
    QPushButton* BtNeu = nullptr;
    QPushButton* BtVorhanden = nullptr;
    QPushButton* BtServer = nullptr;
    QPushButton* BtUmbenennen = nullptr;
    QPushButton* BtEntfernen = nullptr;
    QPushButton* BtSchliessen = nullptr;

    void fillList();

public Q_SLOTS:
    void BtOeffnenClick();
    void BtNeuClick();
    void BtVorhandenClick();
    void BtServerClick();
    void BtUmbenennenClick();
    void BtEntfernenClick();

Q_SIGNALS:
    // An entry was added, renamed or removed, or another one opened.
    void listChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selectedIndex() const;
    void select(int index);
    QString askFolder(const QString& title);
    std::optional<QString> askName(const QString& title, const QString& proposal,
                                   int exceptIndex = -1);
    void openEntry(const Logbook& logbook);

    platform::UserDialogs& m_dialogs;
    ServerDialogs& m_serverDialogs;
    LogbookSession& m_session;
    QString m_deliveredDir;
    Opener m_open;
};

} // namespace logbooks
