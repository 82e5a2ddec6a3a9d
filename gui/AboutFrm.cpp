/*
 * Fills the About dialog's texts each time it is opened, while its frame, fonts and colours are
 * set once in the constructor. A show event leads to FormShow, which asks for the language then in
 * force, so a change made since the last visit is picked up. A click on the banner hands the home
 * page's address to the opener given at construction.
 */
#include "AboutFrm.h"

#include <QShowEvent>

#include "DialogFrame.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "HomePage.h"
#include "LangHelper.h"
#include "ScreenCentre.h"
#include "ui_AboutFrm.h"

namespace tavrel {

namespace {

constexpr int SoftNamePixelSize = 12;
constexpr int BannerLinePixelSize = 13;
constexpr QPoint BannerLineAt(90, 70);
constexpr QColor BannerLineColour(0xd8, 0xe6, 0xf7);

}  // namespace

TFrmAbout::TFrmAbout(std::function<std::string()> currentLanguage, DocumentOpener openDocument,
                     QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::FrmAbout>()),
      currentLanguage(std::move(currentLanguage)),
      openDocument(std::move(openDocument)) {
    ui->setupUi(this);
    ApplyFormStyle(*this);
    // The frame is fixed at the size the dialog has at this point, so this must follow setupUi.
    FixDialogFrame(*this);
    CentreOnScreen(*this);

    QFont nameFont = font();
    nameFont.setPixelSize(SoftNamePixelSize);
    nameFont.setBold(true);
    ui->lblSoftName->setFont(nameFont);
    // The colour of a highlighted menu item, as the system's palette names it.
    QPalette nameColours = ui->lblSoftName->palette();
    nameColours.setColor(QPalette::WindowText, nameColours.color(QPalette::Highlight));
    ui->lblSoftName->setPalette(nameColours);

    // The banner's line under the name, in the language shown.
    QFont bannerFont = font();
    bannerFont.setPixelSize(BannerLinePixelSize);
    ui->imgLogo->setFont(bannerFont);
    ui->imgLogo->setCaptionAt(BannerLineAt);
    ui->imgLogo->setCaptionColour(BannerLineColour);

    connect(ui->imgLogo, &PictureBox::clicked, this, &TFrmAbout::imgLogoClick);
}

// Defined here because the header only forward-declares Ui::FrmAbout, and unique_ptr needs the
// complete type to delete it.
TFrmAbout::~TFrmAbout() = default;

void TFrmAbout::FormShow() {
    const std::string language = currentLanguage();
    ApplyTranslation(*this, language);
    ui->imgLogo->setCaption(QString::fromStdString(
        GetMessageText(language, "BannerLine", "moves your files on a timer")));
    const std::string name = GetTranslation(language, "FrmMain.Caption");
    // Without a translated caption the label keeps the text it already has.
    if (!name.empty()) {
        ui->lblSoftName->setText(QString::fromStdString(name));
    }
    // Comes last, once every label has its final text.
    FitLabelsToText(*this);
}

void TFrmAbout::imgLogoClick() {
    openDocument(HomePageAddress());
}

void TFrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // needs no new texts.
    if (!event->spontaneous()) {
        FormShow();
    }
}

}  // namespace tavrel
