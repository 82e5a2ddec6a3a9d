/*
 * Queues work for a receiver through a locked box shared with the posters.
 */
#include "UiMailbox.h"

#include <QMetaObject>

namespace tavrel {

UiMailbox::UiMailbox(QObject& receiver) : box_(std::make_shared<Box>()) {
    box_->receiver = &receiver;
}

UiMailbox::~UiMailbox() {
    const std::scoped_lock lock(box_->mutex);
    // Posters may outlive the mailbox; they find null here and drop their work.
    box_->receiver = nullptr;
}

UiMailbox::Poster UiMailbox::Post() const {
    return [box = box_](std::function<void()> work) {
        const std::scoped_lock lock(box->mutex);
        if (box->receiver != nullptr) {
            QMetaObject::invokeMethod(box->receiver, std::move(work), Qt::QueuedConnection);
        }
    };
}

}  // namespace tavrel
