#pragma once

#include <QWidget>
#include <string>
#include <string_view>

namespace dmrcps {

class LangReader;

// Controls whose text comes from the language file carry their decimal
// identifier in this property; the texts are keys of section "Resource".
inline constexpr char kResourceIdProperty[] = "resourceId";

// Tags a widget (label, button, group box, check box...) with its identifier.
void setResourceId(QWidget* widget, int id);

// Gives every tagged descendant of `root` (in creation order) the text of its
// identifier. A control whose identifier has no text keeps the text it has.
void applyLanguage(QWidget* root, LangReader& lang);

// The same for a dialog, whose caption becomes the text of its own
// identifier, also when that text is empty.
void applyDialogLanguage(QWidget* dialog, int dialogId, LangReader& lang);

// The locale of Qt's own translations for a language file's name: "lang_cn"
// is Chinese (zh_CN), "lang_en" English; another "lang_xx" is taken as xx.
std::string qtLocaleName(std::string_view languageName);

// Gives Qt's own texts (the standard buttons of message boxes, the file and
// print dialogs) the language of `languageName`, from Qt's translation files.
// False when there is no translation for it (English needs none).
bool applyQtTranslations(std::string_view languageName);

}  // namespace dmrcps
