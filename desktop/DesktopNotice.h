#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tavrel {

// Shows notices through the desktop's notification service (on Windows: a message of the
// program's icon in the taskbar's notification area), without waiting for it: each
// replaces the one shown before, and its action (or a click on it) calls `open`. Where no
// such service runs, nothing is shown and nothing reported.
class DesktopNotice {
  public:
    explicit DesktopNotice(std::function<void()> open);
    DesktopNotice(const DesktopNotice&) = delete;
    DesktopNotice& operator=(const DesktopNotice&) = delete;
    ~DesktopNotice();

    void Show(const QString& summary, const QString& body, const QString& openLabel);

  private:
    class Service;
    std::unique_ptr<Service> service_;
};

}  // namespace tavrel
