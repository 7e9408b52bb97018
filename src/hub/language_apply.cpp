/*
 * Puts language-file texts on Qt widgets and switches Qt's own translations. Widgets carry a
 * resource id in a dynamic property; applyLanguage walks all descendants and applyTo hands each
 * tagged widget's text to setControlText, which picks the setter by widget kind. Qt's built-in
 * texts come from one translator kept for the whole run and reloaded on each switch.
 */
#include "hub/language_apply.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

#include "resources/language.h"

namespace dmrcps {
namespace {

void setControlText(QWidget* widget, const QString& text) {
    // QAbstractButton covers push buttons, check boxes and radio buttons; any other tagged widget
    // gets the text as its window title.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        widget->setWindowTitle(text);
    }
}

void applyTo(QWidget* widget, LangReader& lang) {
    bool ok = false;
    const int id = widget->property(kResourceIdProperty).toInt(&ok);
    // An untagged widget has no such property, so toInt reports failure and the widget is left as
    // it is.
    if (!ok) {
        return;
    }
    const std::string text = langResource(lang, id);
    if (!text.empty()) {
        setControlText(widget, QString::fromStdString(text));
    }
}

}  // namespace

void setResourceId(QWidget* widget, int id) {
    widget->setProperty(kResourceIdProperty, id);
}

void applyLanguage(QWidget* root, LangReader& lang) {
    // findChildren searches recursively; root itself is not changed.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        applyTo(child, lang);
    }
}

void applyDialogLanguage(QWidget* dialog, int dialogId, LangReader& lang) {
    dialog->setWindowTitle(QString::fromStdString(langResource(lang, dialogId)));
    applyLanguage(dialog, lang);
}

std::string qtLocaleName(std::string_view languageName) {
    std::string_view code = languageName;
    if (const auto underscore = code.rfind('_'); underscore != std::string_view::npos) {
        code = code.substr(underscore + 1);
    }
    // "lang_cn" gives "cn", hence "zh_CN"; "lang_de" gives "de"; a name without an underscore is
    // used whole.
    if (code == "cn" || code == "CN") {
        return "zh_CN";
    }
    return std::string(code);
}

bool applyQtTranslations(std::string_view languageName) {
    // One translator for the run; a switch of language replaces its file.
    static QTranslator* translator = nullptr;
    if (translator == nullptr) {
        // Parented to the application object, which must exist before the first call.
        translator = new QTranslator(QCoreApplication::instance());
    } else {
        // Removed before loading, so after a failed load no earlier translation stays installed
        // and Qt shows its built-in texts.
        QCoreApplication::removeTranslator(translator);
    }
    const QLocale locale(QString::fromStdString(qtLocaleName(languageName)));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace dmrcps
