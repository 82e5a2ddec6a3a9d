/*
 * Translates a window from a language file and checks which of its texts change. The parameterized
 * test takes a snapshot of the sample window's texts, overlays the changes a case names, runs
 * TranslateForm and compares the result with a second snapshot, so a text changed by mistake fails
 * as surely as one left out. Two further tests cover a window without controls and the order in
 * which FormComponents walks a window.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FormComponents.h"
#include "FormTranslation.h"
#include "SampleWindow.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::SampleWindow;
using Texts = std::map<std::string, QString>;

// Every text of the sample window a translation could reach, touched or not.
Texts ShownTexts(const SampleWindow& window) {
    const Ui::SampleWindow& ui = window.ui;
    // The language items have no object name, so they are reached by their position in the menu,
    // which must hold at least two. Their keys in the map are labels for this test alone and match
    // no entry of a language file.
    const QList<QAction*> languageItems = ui.Language->actions();
    return {
        {"FrmMain.Caption", window.windowTitle()},
        {"lblInterval.Caption", ui.lblInterval->text()},
        {"lblInterval.Hint", ui.lblInterval->toolTip()},
        {"btnAddTask.Caption", ui.btnAddTask->text()},
        {"btnAddTask.Hint", ui.btnAddTask->toolTip()},
        {"lblTask.Caption", ui.lblTask->text()},
        {"edFrom.Text", ui.edFrom->text()},
        {"cbFileType.Text", ui.cbFileType->currentText()},
        {"sgTask.Header", ui.sgTask->horizontalHeaderItem(0)->text()},
        {"grpOptions.Caption", ui.grpOptions->title()},
        {"chkKeep.Caption", ui.chkKeep->text()},
        {"rbFast.Caption", ui.rbFast->text()},
        {"buttonBox.Ok", ui.buttonBox->button(QDialogButtonBox::Ok)->text()},
        {"Language.Caption", ui.Language->title()},
        {"Tools.Caption", ui.Tools->title()},
        {"actOpen.Caption", ui.actOpen->text()},
        {"About.Caption", ui.About->text()},
        {"About.Hint", ui.About->toolTip()},
        {"German item", languageItems.at(0)->text()},
        {"French item", languageItems.at(1)->text()},
        {"FrmAbout.Caption", window.dialog.windowTitle()},
        {"lblVersion.Caption", window.versionLabel.text()},
    };
}

struct TranslationCase {
    // Also ends the test's name, as in ChangesExactlyWhatTheLanguageNames/NoFile, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    std::optional<std::string> languageFile;  // nothing: the language has no file
    Texts changed;                            // every other text stays as built
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TranslationCase. Without it a failure would show the case as raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* out) {
    *out << c.name;
}

class TranslateFormTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateFormTest, ChangesExactlyWhatTheLanguageNames) {
    const TranslationCase& c = GetParam();
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder / "Language.ini";
    // In a case without a file the path is still passed on, naming nothing, and every text has to
    // stay.
    if (c.languageFile) {
        testing::WriteFile(file, *c.languageFile);
    }
    SampleWindow window;
    // Taken before the translation, since afterwards the texts as built are gone.
    Texts expected = ShownTexts(window);
    for (const auto& [text, value] : c.changed) {
        // A misspelt key in a case adds an entry that ShownTexts never returns, so the comparison
        // fails instead of passing unnoticed.
        expected[text] = value;
    }

    TranslateForm(window, file);

    EXPECT_EQ(ShownTexts(window), expected);
}

// An entry that is present but empty blanks its text, while a missing one leaves it alone. An
// entry with nothing before the dot applies to both unnamed language items. In EveryKind the
// quotes keep the outer spaces of the button's caption. Its last entries name the dialog and its
// version label, whose texts must stay although the file translates them. The entry for MainMenu1
// has no counterpart in the snapshot, so nothing here checks it.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslateFormTest,
    ::testing::Values(TranslationCase{"NoFile", std::nullopt, {}},
                      TranslationCase{"OnlyOneButton",
                                      "[Translations]\nbtnAddTask.Caption=Aufgabe\n",
                                      {{"btnAddTask.Caption", "Aufgabe"}}},
                      TranslationCase{"EmptyEntryBlanksTheLabel",
                                      "[Translations]\nlblTask.Caption=\n",
                                      {{"lblTask.Caption", ""}}},
                      TranslationCase{
                          "UnnamedEntryRenamesEveryLanguageItem",
                          "[Translations]\n.Caption=Sprache wählen\n",
                          {{"German item", "Sprache wählen"}, {"French item", "Sprache wählen"}}},
                      TranslationCase{"EveryKind",
                                      "[Translations]\n"
                                      "FrmMain.Caption=任务移动\n"
                                      "lblTask.Caption=Aufgaben:\n"
                                      "btnAddTask.Caption=\"  Hinzufügen \"\n"
                                      "btnAddTask.Hint=Neue Aufgabe\n"
                                      "grpOptions.Caption=Optionen\n"
                                      "chkKeep.Caption=Behalten\n"
                                      "rbFast.Caption=Schnell\n"
                                      "Language.Caption=Sprache\n"
                                      "actOpen.Caption=Öffnen\n"
                                      "About.Caption=Über\n"
                                      // Kinds and texts a translation never touches.
                                      "lblInterval.Caption=01:00:00\n"
                                      "lblInterval.Hint=Restzeit\n"
                                      "About.Hint=Über Tavrel\n"
                                      "edFrom.Caption=x\n"
                                      "cbFileType.Caption=x\n"
                                      "sgTask.Caption=x\n"
                                      "buttonBox.Caption=x\n"
                                      "MainMenu1.Caption=x\n"
                                      "FrmAbout.Caption=Versionsinformationen\n"
                                      "lblVersion.Caption=Version 2\n",
                                      {{"FrmMain.Caption", "任务移动"},
                                       {"lblInterval.Caption", "01:00:00"},
                                       {"lblTask.Caption", "Aufgaben:"},
                                       {"btnAddTask.Caption", "  Hinzufügen "},
                                       {"btnAddTask.Hint", "Neue Aufgabe"},
                                       {"grpOptions.Caption", "Optionen"},
                                       {"chkKeep.Caption", "Behalten"},
                                       {"rbFast.Caption", "Schnell"},
                                       {"Language.Caption", "Sprache"},
                                       {"actOpen.Caption", "Öffnen"},
                                       {"About.Caption", "Über"}}}),
    [](const ::testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

// The same file is applied twice: without a child the window keeps even its own caption, and one
// button is enough for the entry to take effect. As a plain TEST it runs under TranslateFormTest,
// while the cases above run under Languages/TranslateFormTest.
TEST(TranslateFormTest, WindowWithoutControlsKeepsItsCaption) {
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder / "German.ini";
    testing::WriteFile(file, "[Translations]\nFrmEmpty.Caption=Leer\n");
    QDialog empty;
    // The part of the entry before the dot is matched against this object name.
    empty.setObjectName(QStringLiteral("FrmEmpty"));
    empty.setWindowTitle(QStringLiteral("Empty"));

    TranslateForm(empty, file);
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Empty"));

    // Declared after its parent, the button is destroyed first and leaves the parent's list of
    // children. In the other order the dialog would delete an object on the stack.
    QPushButton button(&empty);
    TranslateForm(empty, file);
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Leer"));
}

// The two language items come right after Language and before Tools, although they were added
// later than both. The dialog and its version label are not walked, and neither is the Ok button
// inside buttonBox.
TEST(FormComponentsTest, WalksOwnControlsInCreationOrderWithMenuItemsAfterTheirMenu) {
    SampleWindow window;
    QStringList walked;
    for (const QObject* component : FormComponents(window)) {
        walked << component->objectName();
    }

    // The two unnamed entries are the language items added at run time.
    const QStringList expected = {"lblInterval", "btnAddTask", "lblTask", "edFrom", "cbFileType",
                                  "sgTask",      "grpOptions", "chkKeep", "rbFast", "buttonBox",
                                  "MainMenu1",   "Language",   "",        "",       "Tools",
                                  "actOpen",     "About"};
    EXPECT_EQ(walked, expected);
}

}  // namespace
}  // namespace tavrel
