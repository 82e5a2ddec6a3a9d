#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

// The "*.ini" names of `folder`, in the order the folder lists them.
std::string ListedLanguages(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ini") {
            continue;
        }
        // Appended piece by piece: MinGW's GCC 12 warns wrongly about a joined temporary.
        if (!names.empty()) {
            names += ',';
        }
        names += entry.path().stem().string();
    }
    return names;
}

// The Language menu lists the INI files of the program's own folder, so a copy of the
// main window is run from a temporary folder holding two language files, with the
// settings file in another folder.
TEST(LanguageMenu, ListsTheLanguageFilesBesideTheProgramAndSwitchesAtOnce) {
    testing::TemporaryFolder programFolder;
    testing::TemporaryFolder settingsFolder;
    const std::filesystem::path probe = programFolder / LANGUAGE_MENU_PROBE;
    std::filesystem::copy_file(ProgramFolder() / LANGUAGE_MENU_PROBE, probe);
    testing::WriteFile(programFolder / "German.ini",
                       "[Translations]\nFrmMain.Caption=Tavrel DE\nbtnAddTask.Caption=Aufgabe\n");
    testing::WriteFile(programFolder / "French.ini",
                       "[Translations]\nbtnAddTask.Caption=Ajouter\n");

    QProcess run;
    // The copy finds the libraries it loads in the build's program folder, as a Windows
    // program finds DLLs on its PATH and Qt its plugins on QT_PLUGIN_PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString buildFolder = QString::fromStdString(ProgramFolder().string());
    environment.insert("PATH", buildFolder + QDir::listSeparator() + environment.value("PATH"));
    environment.insert("QT_PLUGIN_PATH", buildFolder);
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(QString::fromStdString(settingsFolder.path().string()));
    // Text mode: Windows ends the probe's lines with CR LF.
    run.start(QString::fromStdString(probe.string()), {"German", "French"},
              QIODevice::ReadOnly | QIODevice::Text);
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Without English.ini the built-in texts stay; a key the chosen language lacks keeps
    // the text of the language before.
    EXPECT_EQ(run.readAllStandardOutput().toStdString(),
              "menu: " + ListedLanguages(programFolder.path()) +
                  " (items named: 0)\n"
                  "English: Tavrel|Add Task\n"
                  "German: Tavrel DE|Aufgabe\n"
                  "French: Tavrel DE|Ajouter\n");
}

}  // namespace
}  // namespace tavrel
