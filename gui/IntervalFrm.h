#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "ErrorBox.h"

namespace Ui {
class FrmInterval;
}

namespace tavrel {

// Tells of a saved interval that is no whole number as the dialog's creation does, without
// making the dialog.
void ReportBrokenSavedInterval(const ErrorDisplay& showError);

// Chooses the interval between two move passes and saves it in the settings file. The
// running countdown keeps going; the new interval starts when it next reaches zero.
class TFrmInterval : public QDialog {
    Q_OBJECT

  public:
    // `currentLanguage` names the language in force, taken each time the dialog is shown;
    // `showError` tells of a saved interval that is no whole number.
    explicit TFrmInterval(std::function<std::string()> currentLanguage,
                          ErrorDisplay showError = ShowErrorBox, QWidget* parent = nullptr);
    ~TFrmInterval() override;

  public slots:
    void FormCreate();
    void FormShow();
    void btnSaveClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::FrmInterval> ui_;
    std::function<std::string()> currentLanguage_;
    ErrorDisplay showError_;
    std::string ShownLanguage;
};

}  // namespace tavrel
