#pragma once

#include <QWidget>

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace platform {
class RemovableDrives;
class UserDialogs;
} // namespace platform

// "Verwaltung Speicherkarten": lists every card from which raw trips were
// imported, and offers for the card in the PC: show and import its trips,
// edit its lists and driver, reset it.
class TF_Speicherkarte : public QWidget {
    Q_OBJECT
public:
    TF_Speicherkarte(platform::UserDialogs& dialogs, platform::RemovableDrives& drives,
                     QWidget* parent = nullptr);
    ~TF_Speicherkarte() override;

    static constexpr int kWidth = 569;
    static constexpr int kHeight = 384;

Q_SIGNALS:
    // "Fahrten zeigen", and a reset that found trips to import first.
    void showCardImport();
    // "Verwalten".
    void showCardListEditor();

public Q_SLOTS:
    void FormActivate();
    void BtZeigenClick();
    void BtVerwaltClick();
    void BtFormatClick();
    void BtEndeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWidgets();

    platform::UserDialogs& m_dialogs;
    platform::RemovableDrives& m_drives;

    QGroupBox* m_group = nullptr;
    QPushButton* BtZeigen = nullptr;
    QPushButton* BtVerwalt = nullptr;
    QPushButton* BtFormat = nullptr;
    QPushButton* BtEnde = nullptr;
    QTableWidget* SgUebersicht = nullptr;
    // The overview built when the window was shown serves its first activation too.
    bool m_builtOnShow = false;
};
