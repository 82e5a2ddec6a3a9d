#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "DocumentOpener.h"

namespace Ui {
class FrmAbout;
}

namespace tavrel {

// The program's name, version and date under its banner; the banner opens the home page.
class TFrmAbout : public QDialog {
    Q_OBJECT

  public:
    // `currentLanguage` gives the main window's language in force when the dialog is shown.
    TFrmAbout(std::function<std::string()> currentLanguage, DocumentOpener openDocument,
              QWidget* parent = nullptr);
    ~TFrmAbout() override;

  public slots:
    void FormShow();
    void imgLogoClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::FrmAbout> ui;
    std::function<std::string()> currentLanguage;
    DocumentOpener openDocument;
};

}  // namespace tavrel
