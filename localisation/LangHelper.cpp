/*
 * Joins the program's folder and a language name into a path for the lookups that work on one
 * file. The folder is asked for anew in each call, so no state is kept here.
 */
#include "LangHelper.h"

#include "LanguageFiles.h"
#include "LanguageLookup.h"
#include "ProgramFolder.h"

namespace tavrel {

std::vector<std::string> GetLanguageList() {
    return ListLanguages(ProgramFolder());
}

std::string GetMessageText(const std::string& language, const std::string& key,
                           const std::string& fallback) {
    return LookupMessageText(LanguageFilePath(ProgramFolder(), language), key, fallback);
}

std::string GetTranslation(const std::string& language, const std::string& key) {
    return LookupTranslation(LanguageFilePath(ProgramFolder(), language), key);
}

}  // namespace tavrel
