#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// "Benutzer hinzufügen": name and password twice. OK hands them to the
// caller's adder, which answers with a German refusal or an empty text when
// the user was added; after a refusal the form stays as typed.
class NewUserDialog : public QDialog {
public:
    using Adder = std::function<QString(const QString& name, const QString& password,
                                        const QString& repeated)>;
    NewUserDialog(Adder adder, QWidget* parent = nullptr);

    void BtOKClick();

    QLineEdit* EName = nullptr;
    QLineEdit* EKennwort = nullptr;
    QLineEdit* EWiederholung = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtAbbrechen = nullptr;

private:
    Adder m_adder;
};
