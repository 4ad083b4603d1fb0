#include "TypedDateEdit.h"

#include "app/TypedDate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
constexpr int kLongestDate = 10; // "29.03.2026"
}

TypedDateEdit::TypedDateEdit(std::function<void()> beep, QWidget* parent)
    : QDateEdit(parent), m_beep(std::move(beep)) {}

void TypedDateEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool dateCharacter =
        text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.'));
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (dateCharacter && !command) {
        if (m_typed.size() < kLongestDate)
            m_typed += text;
        showTyped();
        event->accept();
        return;
    }
    if (!m_typed.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            if (m_typed.isEmpty())
                showDate();
            else
                showTyped();
            event->accept();
            return;
        case Qt::Key_Escape:
            m_typed.clear();
            showDate();
            event->accept();
            return;
        default:
            // Return, Tab, the arrow keys: the typed date first, then the
            // key does what it does with a date.
            take();
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

// Tab after a typed date leaves the box, as after a typed text; without one
// it steps through day, month and year as before.
bool TypedDateEdit::focusNextPrevChild(bool next) {
    if (m_typed.isEmpty())
        return QDateEdit::focusNextPrevChild(next);
    take();
    return QWidget::focusNextPrevChild(next);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event) {
    if (!m_typed.isEmpty())
        take();
    QDateEdit::focusOutEvent(event);
}

void TypedDateEdit::showTyped() {
    // The box's own parser must not read a half-typed date (it would make
    // "31.02" the 29th of February while the user is still typing).
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void TypedDateEdit::showDate() {
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void TypedDateEdit::take() {
    const std::optional<QDate> date = parseTypedDate(m_typed);
    m_typed.clear();
    if (date && *date >= minimumDate() && *date <= maximumDate())
        setDate(*date);
    else if (m_beep)
        m_beep();
    showDate();
}
