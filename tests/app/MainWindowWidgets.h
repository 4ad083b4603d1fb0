/*
 * Finds the main window's fields, buttons and menu actions by object name and keeps them as typed
 * pointers that tests can drive directly. The public constructor takes the child named "Client"
 * and the window's own menu bar, then hands both to the private constructor. That constructor
 * looks up the fields and buttons under the client area and the actions under the menu bar. Every
 * lookup goes through named(), which throws instead of returning null, so a holder built from a
 * window has no null pointers. A default-built holder keeps all of them null until one built from
 * a window is assigned over it.
 */
#pragma once

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>
#include <string>

// The main window's fields, buttons and menu entries, found by their object
// names the way the tests of the other windows find theirs. A name that is
// missing fails the test that looks for it.
struct MainWindowWidgets {
    // Lets a holder exist before its window does; every pointer stays null until a holder built
    // from a window is assigned over it.
    MainWindowWidgets() = default;
    // "Client" is looked up through named(), so a window without it throws at once. The menu bar
    // is looked for among the window's direct children only, and an empty name there matches any
    // QMenuBar, so menu bars inside the windows it owns are not taken.
    explicit MainWindowWidgets(const QMainWindow& window)
        : MainWindowWidgets(named<QWidget>(&window, "Client"),
                            window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {}

    QComboBox* CbKFZ = nullptr;
    QLineEdit* eKmStand = nullptr;
    QLineEdit* eInspKm = nullptr;
    QLineEdit* eInspDat = nullptr;
    QLineEdit* EFahrten = nullptr;
    QGroupBox* GBAssistent = nullptr;
    QRadioButton* RBCFlesen = nullptr;
    QRadioButton* RBerfassen = nullptr;
    QRadioButton* RBauswerten = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtEnde = nullptr;
    QLabel* Mhinweis = nullptr;
    QLabel* Image1 = nullptr;

    QAction* Datensicherung1 = nullptr;
    QAction* Benutzer1 = nullptr;
    QAction* Mandanten1 = nullptr;
    QAction* menEnde = nullptr;
    QAction* menFahrten = nullptr;
    QAction* menKFZ = nullptr;
    QAction* menFahrer = nullptr;
    QAction* Speicherkarte1 = nullptr;
    QAction* Optionen = nullptr;
    QAction* Inhalt1 = nullptr;
    QAction* Stichwort1 = nullptr;
    QAction* ber1 = nullptr;

private:
    // Searched in the window's own client area and menu bar only: the
    // windows it owns have widgets of the same names.
    MainWindowWidgets(const QWidget* client, const QWidget* menus)
        : CbKFZ(named<QComboBox>(client, "CbKFZ")), eKmStand(named<QLineEdit>(client, "eKmStand")),
          eInspKm(named<QLineEdit>(client, "eInspKm")),
          eInspDat(named<QLineEdit>(client, "eInspDat")),
          EFahrten(named<QLineEdit>(client, "EFahrten")),
          GBAssistent(named<QGroupBox>(client, "GBAssistent")),
          RBCFlesen(named<QRadioButton>(client, "RBCFlesen")),
          RBerfassen(named<QRadioButton>(client, "RBerfassen")),
          RBauswerten(named<QRadioButton>(client, "RBauswerten")),
          BtOK(named<QPushButton>(client, "BtOK")), BtEnde(named<QPushButton>(client, "BtEnde")),
          Mhinweis(named<QLabel>(client, "Mhinweis")), Image1(named<QLabel>(client, "Image1")),
          Datensicherung1(named<QAction>(menus, "Datensicherung1")),
          Benutzer1(named<QAction>(menus, "Benutzer1")),
          Mandanten1(named<QAction>(menus, "Mandanten1")),
          menEnde(named<QAction>(menus, "menEnde")),
          menFahrten(named<QAction>(menus, "menFahrten")), menKFZ(named<QAction>(menus, "menKFZ")),
          menFahrer(named<QAction>(menus, "menFahrer")),
          Speicherkarte1(named<QAction>(menus, "Speicherkarte1")),
          Optionen(named<QAction>(menus, "Optionen")), Inhalt1(named<QAction>(menus, "Inhalt1")),
          Stichwort1(named<QAction>(menus, "Stichwort1")), ber1(named<QAction>(menus, "ber1")) {}

    // findChild searches every descendant of parent, not only its direct children, and returns a
    // match of type T with exactly that object name; the name is read as Latin-1.
    template <class T> static T* named(const QObject* parent, const char* name) {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        // Throwing here makes a wrong or renamed object name fail while the holder is built, with
        // the name in the message, instead of as a null dereference later in the test.
        if (!found)
            throw std::logic_error(std::string("the main window has no ") + name);
        return found;
    }
};
