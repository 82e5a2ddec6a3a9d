#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tavrel {

// A window made when it is first asked for, so that start-up makes only the window a user
// sees then: each window made costs the first paint a part of its time and memory.
template <typename Window>
class MadeWhenOpened {
  public:
    using Maker = std::function<std::unique_ptr<Window>()>;

    explicit MadeWhenOpened(Maker make) : make_(std::move(make)) {}

    // The window, made now if it was not yet.
    Window& operator()() {
        if (!window_) {
            window_ = make_();
        }
        return *window_;
    }
    // The window, or nothing while it was never asked for.
    Window* Made() const { return window_.get(); }

  private:
    Maker make_;
    std::unique_ptr<Window> window_;
};

}  // namespace tavrel
