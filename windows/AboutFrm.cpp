/*
 * Styles a dialog once when it is built and fills in its texts each time it is opened, so a
 * language changed meanwhile takes effect. The language comes from a callback, and a click on the
 * logo hands the home page address to the opener given at construction.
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

}  // namespace

TFrmAbout::TFrmAbout(std::function<std::string()> currentLanguage, DocumentOpener openDocument,
                     QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::FrmAbout>()),
      currentLanguage(std::move(currentLanguage)),
      openDocument(std::move(openDocument)) {
    ui->setupUi(this);
    ApplyFormStyle(*this);
    FixDialogFrame(*this);
    CentreOnScreen(*this);

    // Copied after ApplyFormStyle, so the name keeps the form's typeface and differs only by being
    // bold and 12 pixels high instead of 11.
    QFont nameFont = font();
    nameFont.setPixelSize(SoftNamePixelSize);
    nameFont.setBold(true);
    ui->lblSoftName->setFont(nameFont);
    // The colour of a highlighted menu item, as the system's palette names it.
    QPalette nameColours = ui->lblSoftName->palette();
    nameColours.setColor(QPalette::WindowText, nameColours.color(QPalette::Highlight));
    ui->lblSoftName->setPalette(nameColours);

    connect(ui->imgLogo, &PictureBox::clicked, this, &TFrmAbout::imgLogoClick);
}

TFrmAbout::~TFrmAbout() = default;

void TFrmAbout::FormShow() {
    const std::string language = currentLanguage();
    ApplyTranslation(*this, language);
    const std::string name = GetTranslation(language, "FrmMain.Caption");
    if (!name.empty()) {
        ui->lblSoftName->setText(QString::fromStdString(name));
    }
    // Comes last because the name set above can be longer than the text it replaces.
    FitLabelsToText(*this);
}

void TFrmAbout::imgLogoClick() {
    openDocument(HomePageAddress());
}

void TFrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

}  // namespace tavrel
