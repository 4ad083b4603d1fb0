#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <utility>

namespace platform {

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
