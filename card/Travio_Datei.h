#pragma once

#include "CardFile.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace platform {
class Drives;
class UserDialogs;
} // namespace platform

// "Daten der Speicherkarte verwalten": edits the places, reasons and
// categories that the logger offers, writes them into the header of the
// card data file, and gives a card without driver its driver.
class TF_Travio_Datei : public QWidget {
    Q_OBJECT
public:
    TF_Travio_Datei(platform::UserDialogs& dialogs, const platform::Drives& drives,
                    QWidget* parent = nullptr);
    ~TF_Travio_Datei() override;

    static constexpr int kClientWidth = 578;
    static constexpr int kClientHeight = 500;

    // Fills the driver box: with the card's driver (fixed, true) when the
    // card has one, with every driver (free choice, false) for an empty
    // identifier; false and an empty box for a card without driver.
    bool FahrerLesen(const QString& cardId);

    // The three card lists as shown (places, reasons, categories).
    card::CardLists cardLists() const;

public Q_SLOTS:
    void FormActivate();
    void BtAendernClick();
    void BtOKClick();
    void BtspeichernClick();
    void BtAbbruchClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One page: the card list, its four buttons and the database list.
    struct ListPage {
        QTableWidget* cardList = nullptr;
        QTableWidget* databaseList = nullptr;
        QPushButton* takeOver = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QPushButton* remove = nullptr;
    };
    struct PageNames {
        const char* title;
        const char* cardList;
        const char* databaseList;
        const char* buttons[4];
    };

    void buildWidgets();
    ListPage buildPage(const PageNames& names);
    void showCardLists(const card::CardLists& lists);
    void loadDatabaseLists();
    void takeDatabaseName(ListPage& page);
    void moveEntry(ListPage& page, int step);
    void removeEntry(ListPage& page);
    void saveDriver();

    platform::UserDialogs& m_dialogs;
    const platform::Drives& m_drives;

    QLineEdit* EPfad = nullptr;
    QPushButton* BtAendern = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtAbbruch = nullptr;
    QComboBox* CBFahrer = nullptr;
    QLineEdit* ECFID = nullptr;
    QPushButton* Btspeichern = nullptr;
    QTabWidget* PageControl = nullptr;
    std::array<ListPage, 3> m_pages; // places, reasons, categories
};
