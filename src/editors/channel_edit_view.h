#pragma once

#include <QWidget>
#include <array>

#include "editors/channel_editor_model.h"
#include "widgets/printable.h"

class QLabel;

namespace dmrcps {

class CDocHub;

// The single-channel editor: one control per shown field of the channel
// record, filled from ChannelEditorModel after every change. It never calls
// another window: it tells the hub which tables changed and which channel it
// shows, and listens to the hub for the same.
class CDchEditView : public QWidget, public PrintableView {
    Q_OBJECT
public:
    static constexpr int kFormId = 212;
    // Captions of the three field groups (section "Resource").
    static constexpr int kCommonGroupId = 21290;
    static constexpr int kDigitalGroupId = 21291;
    static constexpr int kAnalogGroupId = 21292;

    CDchEditView(CDocHub& hub, QWidget* parent = nullptr);

    // Shows the current channel again (the model's corrections included).
    void reload();

    std::size_t channelIndex() const { return model_.index(); }
    // The control of a field (QComboBox, QCheckBox, QLineEdit, CFreqEdit or
    // CCodeBox) and its caption (nullptr for check boxes, which carry their
    // own text).
    QWidget* control(ChannelField field) const { return controls_[slot(field)]; }
    QLabel* caption(ChannelField field) const { return captions_[slot(field)]; }
    // The caption's identifier in section "Resource".
    static int captionId(ChannelField field);

    // Large enough for the whole form without scrolling.
    QSize sizeHint() const override;

    // Every shown field of the channel with its value.
    PrintTable printTable() const override;

private:
    static std::size_t slot(ChannelField f) { return static_cast<std::size_t>(f); }
    QWidget* makeControl(ChannelField field, QWidget* parent);
    void showForm(const ChannelForm& form);
    void apply(const ChangeResult& result);
    void commitText(ChannelField field, const QString& text);
    void retext();

    CDocHub& hub_;
    ChannelEditorModel model_;
    QWidget* content_ = nullptr;
    ChannelForm shown_;
    std::array<QWidget*, kChannelFieldCount> controls_{};
    std::array<QLabel*, kChannelFieldCount> captions_{};
};

}  // namespace dmrcps
