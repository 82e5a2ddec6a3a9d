#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "FormComponents.h"
#include "FormTranslation.h"
#include "LangHelper.h"
#include "LanguageFiles.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"

namespace tavrel {
namespace {

// An absent key gives the caller's default less its trailing blanks, as every other
// reader of these files does; so a text is never taken over with blanks at its end.
QString WithoutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    text.truncate(end);
    return text;
}

// Looks up the translations of one window: the component's name, a dot and the
// property ("Caption" or "Hint"), with the text shown now as the default.
class FormTexts {
  public:
    explicit FormTexts(const std::filesystem::path& languageFile)
        : file_(ProfileSnapshot::Load(languageFile)) {}

    QString Text(const QObject& component, const char* property, const QString& current) const {
        const std::string key = component.objectName().toStdString() + '.' + property;
        const std::optional<std::string> value = file_.Value("Translations", key);
        return value ? QString::fromStdString(*value) : WithoutTrailingBlanks(current);
    }

  private:
    ProfileSnapshot file_;
};

void TranslateComponent(QObject& component, const FormTexts& texts) {
    if (auto* button = qobject_cast<QPushButton*>(&component)) {
        button->setText(texts.Text(*button, "Caption", button->text()));
        button->setToolTip(texts.Text(*button, "Hint", button->toolTip()));
    } else if (auto* label = qobject_cast<QLabel*>(&component)) {
        label->setText(texts.Text(*label, "Caption", label->text()));
    } else if (qobject_cast<QCheckBox*>(&component) || qobject_cast<QRadioButton*>(&component)) {
        auto& choice = static_cast<QAbstractButton&>(component);
        choice.setText(texts.Text(choice, "Caption", choice.text()));
    } else if (auto* groupBox = qobject_cast<QGroupBox*>(&component)) {
        groupBox->setTitle(texts.Text(*groupBox, "Caption", groupBox->title()));
    } else if (auto* menu = qobject_cast<QMenu*>(&component)) {
        menu->setTitle(texts.Text(*menu, "Caption", menu->title()));
    } else if (auto* item = qobject_cast<QAction*>(&component)) {
        item->setText(texts.Text(*item, "Caption", item->text()));
    }
}

}  // namespace

void TranslateForm(QWidget& form, const std::filesystem::path& languageFile) {
    const std::vector<QObject*> components = FormComponents(form);
    // The window's own caption is looked up along with its components, so a window
    // without any keeps its caption too.
    if (components.empty()) {
        return;
    }
    const FormTexts texts(languageFile);
    form.setWindowTitle(texts.Text(form, "Caption", form.windowTitle()));
    for (QObject* component : components) {
        TranslateComponent(*component, texts);
    }
}

void ApplyTranslation(QWidget& form, const std::string& language) {
    TranslateForm(form, LanguageFilePath(ProgramFolder(), language));
}

}  // namespace tavrel
