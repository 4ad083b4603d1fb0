#pragma once

#include <utility>

namespace platform {
class UserDialogs;
}

// The one place where an error reaches the user: a message box with the
// error's text and, for a database error, German advice on what to do.
// Without dialogs (before program start has set them) the text goes to the log.
namespace ErrorReporter {
void setDialogs(platform::UserDialogs* dialogs);
// Shows the exception that is being handled; call only inside a catch block.
void reportCurrentException() noexcept;
} // namespace ErrorReporter

// Runs a handler so that no exception leaves it: Qt's signal and event code
// must never be unwound by an exception. An error is reported and the window
// keeps its state. Returns false when the handler failed, so that an event
// handler can refuse its event (a close that failed keeps the window open):
//   if (!guarded([&] { storeWhatIsOpen(); })) { event->ignore(); return; }
template <class Handler> bool guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        ErrorReporter::reportCurrentException();
        return false;
    }
}

// The slot adapter used when connecting a signal to a handler:
//   connect(BtOK, &QPushButton::clicked, this, guard(this, &TF_X::BtOKClick));
template <class Object, class... Args>
auto guard(Object* object, void (Object::*handler)(Args...)) {
    return [object, handler](Args... args) { guarded([&] { (object->*handler)(args...); }); };
}
