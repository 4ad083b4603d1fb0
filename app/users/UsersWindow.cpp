/*
 * Shows the users of the open server logbook and lets a manager add users or revoke them. Each
 * step builds a fresh users::LogbookUsers on *gConnection, so it acts on whatever logbook is open
 * at that moment. The list and the login line are reloaded on every show and after every add or
 * revoke. Adding opens one NewUserDialog whose adder calls addUser, which reports success or
 * refusal through the platform dialogs and returns the refusal text, keeping the form open for
 * another try.
 */
#include "UsersWindow.h"

#include "LogbookUsers.h"
#include "NewUserDialog.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "platform/UserDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& text) {
    auto* result = new QPushButton(text);
    result->setObjectName(name);
    // The accessible name is the button text as given, mnemonic marker included.
    result->setAccessibleName(text);
    return result;
}

} // namespace

UsersWindow::UsersWindow(platform::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("UsersWindow"));
    setWindowTitle(QStringLiteral("Benutzer"));
    LAngemeldet = new QLabel;
    LAngemeldet->setObjectName(QStringLiteral("LAngemeldet"));
    LAngemeldet->setWordWrap(true);
    LVBenutzer = new QTableWidget(0, 2);
    LVBenutzer->setObjectName(QStringLiteral("LVBenutzer"));
    LVBenutzer->setHorizontalHeaderLabels(
        {QStringLiteral("Benutzer"), QStringLiteral("Darf Benutzer verwalten")});
    LVBenutzer->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    LVBenutzer->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    LVBenutzer->verticalHeader()->hide();
    LVBenutzer->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVBenutzer->setSelectionMode(QAbstractItemView::SingleSelection);
    LVBenutzer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* caption = new QLabel(QStringLiteral("&Benutzer dieses Fahrtenbuchs:"));
    caption->setBuddy(LVBenutzer);

    BtHinzufuegen = button(QStringLiteral("BtHinzufuegen"), QStringLiteral("&Hinzufügen…"));
    BtEntziehen = button(QStringLiteral("BtEntziehen"), QStringLiteral("Recht &entziehen"));
    BtSchliessen = button(QStringLiteral("BtSchliessen"), QStringLiteral("&Schließen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtHinzufuegen);
    buttons->addWidget(BtEntziehen);
    buttons->addStretch();
    buttons->addWidget(BtSchliessen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LAngemeldet);
    layout->addWidget(caption);
    layout->addWidget(LVBenutzer);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(BtHinzufuegen, &QPushButton::clicked, this,
            guard(this, &UsersWindow::BtHinzufuegenClick));
    connect(BtEntziehen, &QPushButton::clicked, this, guard(this, &UsersWindow::BtEntziehenClick));
    connect(BtSchliessen, &QPushButton::clicked, this, &QDialog::close);
}

void UsersWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reloaded on every show, not only the first, so a window shown again reflects changes made
    // meanwhile.
    guarded([this] { Refresh(); });
}

void UsersWindow::Refresh() {
    // Emptied before any query, so if a query throws, the table is left empty rather than showing
    // the old list.
    LVBenutzer->setRowCount(0);
    users::LogbookUsers store(*gConnection);
    const QString me = store.currentUser();
    // An empty refusal means the session may manage; otherwise its text, which names whom to ask,
    // follows the login line.
    const QString refusal = store.managerRefusal();
    LAngemeldet->setText(
        refusal.isEmpty()
            ? QStringLiteral("Angemeldet als „%1“. Sie dürfen Benutzer verwalten.").arg(me)
            : QStringLiteral("Angemeldet als „%1“. %2").arg(me, refusal));
    const QList<users::LogbookUser> listed = store.list();
    LVBenutzer->setRowCount(int(listed.size()));
    for (int row = 0; row < listed.size(); ++row) {
        LVBenutzer->setItem(row, 0, new QTableWidgetItem(listed[row].name));
        LVBenutzer->setItem(row, 1,
                            new QTableWidgetItem(listed[row].mayManage ? QStringLiteral("Ja")
                                                                       : QStringLiteral("Nein")));
    }
}

void UsersWindow::BtHinzufuegenClick() {
    users::LogbookUsers store(*gConnection);
    // Checked before the form opens, so a user without the right is told at once instead of after
    // typing a name and password.
    if (const QString refusal = store.managerRefusal(); !refusal.isEmpty()) {
        m_dialogs.message(refusal, platform::Icon::Warning);
        return;
    }
    // newUser is a QPointer and the form deletes itself on close, so after it closes the pointer
    // is null and the next click builds a new form; while it is open, the same form is shown
    // again.
    if (!newUser) {
        newUser = new NewUserDialog(
            [this](const QString& name, const QString& password, const QString& repeated) {
                return addUser(name, password, repeated);
            },
            this);
        newUser->setAttribute(Qt::WA_DeleteOnClose);
    }
    // open() shows the form window-modal and returns at once; the outcome comes back through the
    // adder.
    newUser->open();
}

QString UsersWindow::addUser(const QString& name, const QString& password,
                             const QString& repeated) {
    QString refusal;
    try {
        users::LogbookUsers store(*gConnection);
        const auto added = store.add(name, password, repeated);
        m_dialogs.message(
            added == users::LogbookUsers::Added::Created
                ? QStringLiteral("Der Benutzer „%1“ wurde angelegt. Er öffnet dieses Fahrtenbuch "
                                 "mit seinem Namen und dem eben vergebenen Kennwort.")
                      .arg(name)
                : QStringLiteral("„%1“ war auf dem Server schon angemeldet und darf dieses "
                                 "Fahrtenbuch jetzt öffnen, mit seinem bisherigen Kennwort.")
                      .arg(name));
    } catch (const db::DbError& error) {
        // Only db::DbError becomes a refusal; its message is both shown and returned, so the form
        // stays open.
        refusal = error.message();
        m_dialogs.message(refusal, platform::Icon::Warning);
    }
    // Reloaded whatever the outcome, before the answer goes back to the form.
    Refresh();
    return refusal;
}

void UsersWindow::BtEntziehenClick() {
    const int row = LVBenutzer->currentRow();
    // currentRow is -1 when no row is current; a row with no item in the name column also counts
    // as none selected.
    if (row < 0 || !LVBenutzer->item(row, 0)) {
        m_dialogs.message(QStringLiteral("Bitte wählen Sie zuerst einen Benutzer aus der Liste."),
                          platform::Icon::Information);
        return;
    }
    const QString name = LVBenutzer->item(row, 0)->text();
    users::LogbookUsers store(*gConnection);
    // Checked here so the refusal appears as a message before the question; revoke checks it again
    // and throws if it is no longer empty.
    if (const QString refusal = store.revokeRefusal(name); !refusal.isEmpty()) {
        m_dialogs.message(refusal, platform::Icon::Warning);
        return;
    }
    if (!m_dialogs.question(QStringLiteral("Soll „%1“ das Recht entzogen werden, dieses "
                                           "Fahrtenbuch zu öffnen?")
                                .arg(name),
                            QStringLiteral("Recht entziehen"), platform::Icon::Question, true))
        return;
    store.revoke(name);
    Refresh();
}
