#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// Backup and restore of the logbook: its database file, or its rows on a
// server, which a backup file carries as well. With a database the window backs
// it up into the chosen directory and restores it from a backup; without one
// (nothing found at start) it only restores, into the current directory, and
// closing it ends the program (the main window watches it).
class TF_Datensicherung : public QWidget {
    Q_OBJECT
public:
    TF_Datensicherung(platform::UserDialogs& dialogs, platform::Clock& clock,
                      QWidget* parent = nullptr);

    QLineEdit* EDSVerz = nullptr;
    QPushButton* BtAendern = nullptr;
    QPushButton* BtSicherung = nullptr;
    QPushButton* BtRueckSicherung = nullptr;
    QPushButton* btSchliessen = nullptr;

    // The directory a restore writes into when there is no database.
    QString capturedDirectory() const { return m_capturedDir; }

    static inline const QString kChooseDirectoryTitle =
        QStringLiteral("Wählen Sie ein Verzeichnis zur Datensicherung");

public Q_SLOTS:
    void FormActivate();
    void BtAendernClick();
    void BtSicherungClick();
    void BtRueckSicherungClick();
    void btSchliessenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void restoreOntoServer(const QString& source);

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    QString m_capturedDir;
};
