/*
 * Puts off reading one costly standard icon until it is drawn or measured. ProgramStyle hands out
 * a QIcon around an engine that holds only the base style and the icon's number; the engine's
 * first real use fetches the icon and keeps it for later calls.
 */
#include "ProgramStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>

namespace tavrel {

namespace {

// A style's icon, asked of the style when it is first drawn or measured.
class StyleIconEngine : public QIconEngine {
  public:
    StyleIconEngine(QStyle* style, QStyle::StandardPixmap icon) : style_(style), icon_(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Every style has this arrow; asking would read it.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new StyleIconEngine(*this); }

  private:
    // The flag is set before asking, so an empty result, or a style already gone, is not asked for
    // again.
    QIcon& Icon() {
        if (!read_) {
            read_ = true;
            if (style_ != nullptr) {
                loaded_ = style_->standardIcon(icon_);
            }
        }
        return loaded_;
    }

    // Turns null if the style is destroyed first; an icon not yet read then stays empty.
    QPointer<QStyle> style_;
    QStyle::StandardPixmap icon_;
    bool read_ = false;
    QIcon loaded_;
};

}  // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Only a request without an option is put off, as the engine keeps none to pass on later.
    if (option == nullptr && icon == SP_ToolBarHorizontalExtensionButton) {
        // The base style is asked, not this one, which would answer with another deferred icon
        // without end.
        return QIcon(new StyleIconEngine(baseStyle(), icon));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void UseProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style()) == nullptr) {
        // A fresh style is created by name because setStyle deletes the one in force, which the
        // proxy must not keep as its base.
        QApplication::setStyle(
            new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
    }
}

}  // namespace tavrel
