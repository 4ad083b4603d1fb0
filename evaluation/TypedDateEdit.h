#pragma once

#include <QDateEdit>
#include <functional>

// A date box that takes a date typed whole, as the trip entry's calendar
// does: "29.03.2026", "29.3.26", "290326" or "29032026". Digits and dots
// collect in the box until Return or leaving the box takes the date (a beep
// when it is none, or outside the box's range, and the date stays), Escape
// drops them. The arrow keys and the calendar work as before.
class TypedDateEdit final : public QDateEdit {
public:
    TypedDateEdit(std::function<void()> beep, QWidget* parent = nullptr);

    // What has been typed and not yet taken.
    const QString& typed() const { return m_typed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showTyped();
    void showDate();
    void take();

    std::function<void()> m_beep;
    QString m_typed;
};
