#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "editors/settings_form.h"
#include "image/view_kind.h"

class QBoxLayout;
class QGroupBox;
class QLabel;

namespace dmrcps {

class CDocHub;

// The window of a settings form: one control per field of the model's
// groups, captioned from section "Resource", filled from the model after
// every change, scrolling when the form is taller than the window. The
// views of the radio settings derive from it and add what their form has
// beyond fields (grids, lists).
class CSettingsFormView : public QWidget {
    Q_OBJECT
public:
    // The control of a field (QComboBox, QCheckBox, CSpanEdit, QLineEdit or
    // QLabel) and its caption (nullptr for check boxes, which carry their own
    // text, and for fields without a control).
    QWidget* control(int field) const;
    QLabel* caption(int field) const;
    template <typename E>
    QWidget* control(E field) const {
        return control(static_cast<int>(field));
    }
    template <typename E>
    QLabel* caption(E field) const {
        return caption(static_cast<int>(field));
    }

    // A field losing the focus while the window closes stores nothing.
    ~CSettingsFormView() override;

    // Shows the image's current values (the model's corrections included).
    virtual void reload();

    QSize sizeHint() const override;

protected:
    // `own` is the view kind of the window (it reloads when that kind is
    // told to); `groupColumns` is how many columns the groups fill.
    CSettingsFormView(CDocHub& hub, std::unique_ptr<SettingsFormModel> model, ViewKind own,
                      int groupColumns, QWidget* parent);

    // Whether a typed text may go to the model (a password is asked again);
    // false puts the stored value back.
    virtual bool confirmText(int field, const QString& text);
    // Re-applies the language texts (the view's own additions after the
    // form's).
    virtual void retext();

    void apply(const ChangeResult& result);
    void showForm(const SettingsForm& form);

    // The column that holds the groups; derived views add their own widgets
    // before or after them.
    QBoxLayout* body() const { return body_; }
    // The row that holds `body()`; a widget inserted at 0 stands left of it.
    QBoxLayout* row() const { return row_; }
    // The box of the model's group i.
    QGroupBox* group(std::size_t i) const { return groups_.at(i); }

    CDocHub& hub_;
    std::unique_ptr<SettingsFormModel> model_;
    ViewKind own_;

private:
    QWidget* makeControl(const SettingField& field, QWidget* parent);
    void commitText(int field, const QString& text);

    QWidget* content_ = nullptr;
    QBoxLayout* body_ = nullptr;
    QBoxLayout* row_ = nullptr;
    SettingsForm shown_;
    std::vector<QWidget*> controls_;
    std::vector<QLabel*> captions_;
    std::vector<QGroupBox*> groups_;
    bool committing_ = false;
};

}  // namespace dmrcps
