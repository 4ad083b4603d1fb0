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

} // namespace platform
