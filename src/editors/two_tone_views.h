/*
 * Declares two signalling views over the 2-tone settings. One pairs a list of systems with the
 * selected system's timing, tone, idle-reply and per-decode widgets; the other shows the tone-pair
 * list in a table with Add and Delete buttons. Each view owns its model by value and keeps raw
 * pointers to the widgets it builds, reachable through const accessors. reload() and retext() are
 * the SignallingView hooks that each view overrides.
 */
#pragma once

#include <QWidget>
#include <array>

#include "editors/signalling_view_support.h"
#include "editors/two_tone_models.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;
class CSpanEdit;

// The 2-tone systems: the list of systems and the selected one's timing,
// tones and decode definitions.
class C2TSystemView : public SignallingView {
    Q_OBJECT
public:
    C2TSystemView(CDocHub& hub, QWidget* parent = nullptr);

    TwoToneSystemModel& model() { return model_; }
    EntryList* list() const { return list_; }
    QGroupBox* group() const { return group_; }
    // Indexes by the enum's underlying value, so each TwoToneTime value must stay below
    // kTwoToneTimeCount; tone, format, callType and reply take a plain index under the matching
    // count in the same way.
    CSpanEdit* time(TwoToneTime t) const { return times_[static_cast<std::size_t>(t)]; }
    CSpanEdit* tone(int k) const { return tones_[static_cast<std::size_t>(k)]; }
    QCheckBox* idleReply() const { return idleReply_; }
    QComboBox* format(int k) const { return formats_[static_cast<std::size_t>(k)]; }
    QComboBox* callType(int k) const { return callTypes_[static_cast<std::size_t>(k)]; }
    QCheckBox* reply(int k) const { return replies_[static_cast<std::size_t>(k)]; }

protected:
    void reload() override;
    void retext() override;

private:
    TwoToneSystemModel model_;
    EntryList* list_ = nullptr;
    QGroupBox* group_ = nullptr;
    // Value-initialised, so every slot is null until the constructor fills it.
    std::array<CSpanEdit*, kTwoToneTimeCount> times_{};
    std::array<CSpanEdit*, kTwoToneToneCount> tones_{};
    QCheckBox* idleReply_ = nullptr;
    std::array<QComboBox*, kTwoToneDecodeCount> formats_{};
    std::array<QComboBox*, kTwoToneDecodeCount> callTypes_{};
    std::array<QCheckBox*, kTwoToneDecodeCount> replies_{};
};

// The 2-tone list: named tone pairs, edited in place.
class C2TListView : public SignallingView {
    Q_OBJECT
public:
    C2TListView(CDocHub& hub, QWidget* parent = nullptr);

    TwoToneListModel& model() { return model_; }
    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void reload() override;
    void retext() override;

private:
    void onAdd();
    void onDelete();

    TwoToneListModel model_;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    bool filling_ = false;
};

}  // namespace dmrcps
