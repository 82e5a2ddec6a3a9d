/*
 * Checks the version dialog through its child widgets, found by object name: texts, layout, the
 * click on the banner and the change of language. The fixture hands the dialog two callbacks, one
 * that gives the current value of language_ and one that records each target to open in opened_,
 * so a test steers the dialog by setting language_ before show() and reads afterwards what it did.
 * Texts are taken when a closed dialog is shown, hence the close() between languages.
 */
#include "AboutFrm.h"

#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "DialogTesting.h"
#include "HomePage.h"
#include "PictureBox.h"
#include "ShippedLanguages.h"

namespace tavrel {
namespace {

using testing::ScopedLanguageFile;

class AboutDialog : public ::testing::Test {
  protected:
    // The result of findChild is dereferenced unchecked, so the name must be that of a label in
    // the dialog.
    const QLabel& Label(const char* name) const { return *dialog_.findChild<QLabel*>(name); }
    std::string SoftName() const { return Label("lblSoftName").text().toStdString(); }

    // Declared before dialog_, as are the opened targets, because the dialog's callbacks use both
    // and members are built in this order.
    std::string language_ = "NoSuchLanguage";
    std::vector<std::string> opened_;
    TFrmAbout dialog_{[this] { return language_; },
                      [this](const std::string& target) { opened_.push_back(target); }};
    // Bound to a child of dialog_, so it must stay declared after it.
    PictureBox& logo_ = *dialog_.findChild<PictureBox*>("imgLogo");
};

TEST_F(AboutDialog, ShowsNameVersionAndDateUnderTheBanner) {
    dialog_.show();
    struct Control {
        const char* name;
        QRect place;
        const char* text;
    };
    const Control labels[] = {
        {"lblSoftName", {20, 118, 129, 14}, "Tavrel"},
        {"lblVersion", {20, 149, 58, 13}, "Version: 1.0"},
        {"lblLastUpdated", {20, 173, 127, 13}, "Last Updated: 06/28/2013"},
    };
    for (const Control& label : labels) {
        const QLabel& shown = Label(label.name);
        EXPECT_EQ(shown.pos(), label.place.topLeft()) << label.name;
        // Compared with the label's own hint, as the extent of a text depends on the font.
        EXPECT_EQ(shown.size(), shown.sizeHint()) << label.name;
        EXPECT_EQ(Label(label.name).text().toStdString(), label.text) << label.name;
    }
    EXPECT_EQ(dialog_.windowTitle(), "Version Information");
    EXPECT_EQ(dialog_.size(), QSize(354, 238));
    EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize()) << "the frame is not resizable";
    EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(dialog_.windowIcon().isNull());

    // The banner is 6 pixels wider than the dialog (360 against 354), so its right edge is cut
    // off.
    EXPECT_EQ(logo_.geometry(), QRect(0, 0, 360, 90));
    EXPECT_EQ(logo_.pixmap().size(), QSize(360, 90));
    const QFont nameFont = Label("lblSoftName").font();
    EXPECT_TRUE(nameFont.bold());
    EXPECT_EQ(nameFont.pixelSize(), 12);
}

TEST_F(AboutDialog, ClickingTheBannerOpensTheHomePage) {
    dialog_.show();
    QTest::mouseClick(&logo_, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(opened_, std::vector<std::string>{HomePageAddress()});

    // A press carried off the banner before release is no click.
    QTest::mousePress(&logo_, Qt::LeftButton, {}, QPoint(100, 40));
    // y = 200 lies below the banner, which is 90 high; the count stays at the 1 of the click
    // before.
    QTest::mouseRelease(&logo_, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(AboutDialog, NameLabelTakesTheMainWindowCaptionOfTheLanguage) {
    struct Case {
        const char* translations;
        const char* softName;
    };
    // The main window's caption wins over the label's own, which counts only without it; an empty
    // caption leaves the label's text as it was.
    const Case cases[] = {
        {"lblSoftName.Caption=Tavrel Deluxe\nFrmMain.Caption=Tavrel DE\n", "Tavrel DE"},
        {"lblSoftName.Caption=Tavrel Deluxe\n", "Tavrel Deluxe"},
        {"FrmMain.Caption=\n", "Tavrel"},
    };
    for (const Case& c : cases) {
        ScopedLanguageFile file(std::string("[Translations]\nlblVersion.Caption=Version 1.0\n") +
                                c.translations);
        language_ = file.name();
        dialog_.show();
        EXPECT_EQ(SoftName(), c.softName) << c.translations;
        EXPECT_EQ(Label("lblVersion").text(), "Version 1.0");
        dialog_.close();
        language_ = "NoSuchLanguage";
        // Puts the name back by hand: the last case expects "Tavrel" to be left alone, not the
        // "Tavrel Deluxe" of the case before.
        dialog_.findChild<QLabel*>("lblSoftName")->setText("Tavrel");
    }
}

// The banner's line under the name is drawn in the dialog's language, not into the image.
TEST_F(AboutDialog, TheBannerSpeaksTheLanguage) {
    dialog_.show();
    EXPECT_EQ(logo_.caption(), "moves your files on a timer");
    // Kept to compare pixels, since caption() alone would not show that the line is drawn anew.
    const QImage english = logo_.grab().toImage();
    dialog_.close();
    ScopedLanguageFile file("[Messages]\nBannerLine=verschiebt Ihre Dateien nach Zeitplan\n");
    language_ = file.name();
    dialog_.show();
    EXPECT_EQ(logo_.caption(), "verschiebt Ihre Dateien nach Zeitplan");
    EXPECT_NE(logo_.grab().toImage(), english);
    dialog_.close();

    // Each shipped language's line ends within the dialog.
    for (const char* language : testing::ShippedLanguages) {
        language_ = language;
        dialog_.show();
        // In a dialog 354 wide this leaves the caption at most 354 - 90 - 16 = 248 pixels.
        EXPECT_LE(90 + logo_.fontMetrics().horizontalAdvance(logo_.caption()) + 16, dialog_.width())
            << language << ": " << logo_.caption().toStdString();
        dialog_.close();
    }
}

TEST_F(AboutDialog, TakesTheLanguageEachTimeItIsShownAgain) {
    dialog_.show();
    ScopedLanguageFile file(
        "[Translations]\nFrmAbout.Caption=Versionsinformation\n"
        "lblVersion.Caption=Version: 1,0\n");
    language_ = file.name();
    // The dialog is still visible here, so this show() must not take up the new language.
    dialog_.show();
    EXPECT_EQ(dialog_.windowTitle(), "Version Information") << "an open dialog keeps its texts";
    dialog_.close();
    dialog_.show();
    EXPECT_EQ(dialog_.windowTitle(), "Versionsinformation");
    EXPECT_EQ(Label("lblVersion").text(), "Version: 1,0");
}

}  // namespace
}  // namespace tavrel
