#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tavrel {

// Hands work from the launcher's thread (a mover ended) to a window, to be done on the
// window's own thread. Work posted once the mailbox is gone is dropped, so a mover that
// ends while the program closes never reaches a window that no longer exists: keep the
// mailbox no longer than its receiver.
class UiMailbox {
  public:
    using Poster = std::function<void(std::function<void()> work)>;

    explicit UiMailbox(QObject& receiver);
    UiMailbox(const UiMailbox&) = delete;
    UiMailbox& operator=(const UiMailbox&) = delete;
    ~UiMailbox();

    // Posts work to the receiver; safe to call from any thread, for as long as it is kept.
    Poster Post() const;

  private:
    struct Box {
        std::mutex mutex;
        QObject* receiver;
    };
    std::shared_ptr<Box> box_;
};

}  // namespace tavrel
