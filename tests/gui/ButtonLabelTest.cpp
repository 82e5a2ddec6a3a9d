#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "ButtonLabelStyle.h"
#include "FormStyle.h"

namespace tavrel {
namespace {

// The columns of `image` that hold ink of the caption: the text is black, the frame and
// the face are not.
std::pair<int, int> InkColumns(const QImage& image) {
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 80) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// How wide the caption of `button`, drawn in `style`, shows.
int ShownWidth(QPushButton& button, QStyle& style) {
    button.setStyle(&style);
    const auto [first, last] =
        InkColumns(button.grab().toImage().convertToFormat(QImage::Format_RGB32));
    return last - first + 1;
}

// A caption that fits the button but not the margins the style keeps inside its frame (as
// "Refresh Task" in Wine's Tahoma, where the R lost its stem) is drawn whole.
TEST(ButtonLabel, ACaptionUsesTheWholeButtonBeforeItIsCut) {
    // Windows' own style where there is one: the style of the program's Windows windows.
    const QString name = QStyleFactory::keys().contains(QStringLiteral("windowsvista"))
                             ? QStringLiteral("windowsvista")
                             : QStringLiteral("fusion");
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    ButtonLabelStyle wholeCaption(QStyleFactory::create(name));
    QWidget form;
    ApplyFormStyle(form);
    QPushButton button(QStringLiteral("Refresh Task"), &form);
    button.setStyle(plain.get());
    // As wide as the caption and the frame around it.
    const int text = button.fontMetrics().horizontalAdvance(button.text());
    const int frame = plain->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    button.setGeometry(0, 0, text + 2 * frame, 25);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (plain->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width() >= text) {
        GTEST_SKIP() << "the " << name.toStdString()
                     << " style keeps no margin within a button's frame here";
    }

    // Its whole caption, in a button with room to spare.
    button.resize(text + 60, 25);
    const int whole = ShownWidth(button, *plain);
    button.resize(text + 2 * frame, 25);
    EXPECT_LT(ShownWidth(button, *plain), whole) << "nothing cut even without the style";
    EXPECT_EQ(ShownWidth(button, wholeCaption), whole);
}

}  // namespace
}  // namespace tavrel
