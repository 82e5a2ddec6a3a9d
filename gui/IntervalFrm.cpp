#include "IntervalFrm.h"

#include <QShowEvent>

#include <algorithm>
#include <array>
#include <optional>

#include "DialogFrame.h"
#include "DialogMessages.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "IniHelper.h"
#include "IntegerText.h"
#include "LangHelper.h"
#include "StampedMessage.h"
#include "ui_IntervalFrm.h"

namespace tavrel {

namespace {

// Entry i reads i with at least two digits, so an entry's index is its value.
void FillList(QComboBox& list, int highest) {
    list.clear();
    for (int value = 0; value <= highest; ++value) {
        list.addItem(QString::asprintf("%2.2d", value));
    }
    list.setCurrentIndex(-1);
}

void SelectValue(QComboBox& list, int value) {
    list.setCurrentIndex(value >= 0 && value < list.count() ? value : -1);
}

// The saved interval's hours, minutes and seconds; where a text is no whole number, the
// first such text instead.
struct SavedValues {
    std::array<int, 3> values{};
    std::optional<std::string> notANumber;
};

SavedValues ReadSavedValues() {
    const Interval saved = ReadInterval();
    SavedValues read;
    const std::array<const std::string*, 3> texts{&saved.hour, &saved.minute, &saved.second};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<int> value = ParseIntegerText(*texts[i]);
        if (!value) {
            read.notANumber = *texts[i];
            return read;
        }
        read.values[i] = *value;
    }
    return read;
}

QString NotANumberText(const std::string& text) {
    return QStringLiteral("''%1'' is not a valid integer value.").arg(QString::fromStdString(text));
}

}  // namespace

void ReportBrokenSavedInterval(const ErrorDisplay& showError) {
    if (const std::optional<std::string> text = ReadSavedValues().notANumber) {
        showError(NotANumberText(*text));
    }
}

TFrmInterval::TFrmInterval(std::function<std::string()> currentLanguage, ErrorDisplay showError,
                           QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::FrmInterval>()),
      currentLanguage_(std::move(currentLanguage)),
      showError_(std::move(showError)) {
    // Styled before the controls are made: a control with a style sheet of its own (the
    // red labels) keeps the font it was made with and would miss the form's.
    ApplyFormStyle(*this);
    ui_->setupUi(this);
    FitLabelsToText(*this);
    FixDialogFrame(*this);
    connect(ui_->btnSave, &QPushButton::clicked, this, &TFrmInterval::btnSaveClick);
    FormCreate();
}

TFrmInterval::~TFrmInterval() = default;

void TFrmInterval::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window coming back from the task bar, not being opened.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFrmInterval::FormCreate() {
    FillList(*ui_->cbHour, 48);
    FillList(*ui_->cbMinute, 59);
    FillList(*ui_->cbSecond, 59);
    const SavedValues saved = ReadSavedValues();
    // The first text that is no number ends the selection: no list gets one.
    if (saved.notANumber) {
        showError_(NotANumberText(*saved.notANumber));
        return;
    }
    const std::array<int, 3>& values = saved.values;
    SelectValue(*ui_->cbHour, values[0]);
    SelectValue(*ui_->cbMinute, values[1]);
    SelectValue(*ui_->cbSecond, values[2]);
}

void TFrmInterval::FormShow() {
    ShownLanguage = currentLanguage_();
    ApplyTranslation(*this, ShownLanguage);
    NameForScreenReaders(*ui_->cbHour, ShownLanguage, IntervalMessages::HoursName);
    NameForScreenReaders(*ui_->cbMinute, ShownLanguage, IntervalMessages::MinutesName);
    NameForScreenReaders(*ui_->cbSecond, ShownLanguage, IntervalMessages::SecondsName);
    FitLabelsToText(*this);
}

void TFrmInterval::btnSaveClick() {
    const QComboBox* lists[] = {ui_->cbHour, ui_->cbMinute, ui_->cbSecond};
    MessageText result = IntervalMessages::SaveResult;
    // An empty value would make the next start fail to read the interval.
    if (std::ranges::any_of(lists,
                            [](const QComboBox* list) { return list->currentIndex() < 0; })) {
        result = IntervalMessages::IntervalInvalid;
    } else if (!WriteInterval(ui_->cbHour->currentText().trimmed().toStdString(),
                              ui_->cbMinute->currentText().trimmed().toStdString(),
                              ui_->cbSecond->currentText().trimmed().toStdString())) {
        result = SaveFailedMessage;
    }
    ShowMessage(*ui_->lblMsg, StampedMessage("  ", ShownLanguage, result));
}

}  // namespace tavrel
