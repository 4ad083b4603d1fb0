#pragma once

#include <QDateTime>

namespace platform {

// "Now", "today" and the program's fixed waits (splash, window position).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Blocks the calling thread for ms milliseconds.
    virtual void wait(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void wait(int ms) override;
};

// Test clock: time stands still until set or advanced; wait() advances it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 6, 3), QTime(9, 0)))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void wait(int ms) override {
        m_now = m_now.addMSecs(ms);
        m_waitedMs += ms;
    }
    void set(const QDateTime& now) { m_now = now; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }
    qint64 waitedMs() const { return m_waitedMs; }

private:
    QDateTime m_now;
    qint64 m_waitedMs = 0;
};

} // namespace platform
