/*
 * Resizes a form's labels, nested ones included, since findChildren searches recursively.
 */
#include "FitLabels.h"

#include <QLabel>

namespace tavrel {

void FitLabelsToText(QWidget& form) {
    for (QLabel* label : form.findChildren<QLabel*>()) {
        label->adjustSize();
    }
}

}  // namespace tavrel
