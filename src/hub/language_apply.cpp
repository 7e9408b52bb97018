#include "hub/language_apply.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

#include "resources/language.h"

namespace dmrcps {
namespace {

void setControlText(QWidget* widget, const QString& text) {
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
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        applyTo(child, lang);
    }
}

void applyDialogLanguage(QWidget* dialog, int dialogId, LangReader& lang) {
    dialog->setWindowTitle(QString::fromStdString(langResource(lang, dialogId)));
    applyLanguage(dialog, lang);
}

}  // namespace dmrcps
