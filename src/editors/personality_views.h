/*
 * Declares the two signalling views, each a SignallingView that owns its model and the widgets
 * built over it. CPersonalityView holds a list, a group box, one combo box per PersonalityField
 * and one check box per decoder, and CSignalingConfigurationView holds one combo box per
 * SignallingField. The accessors hand out these widgets by field or decoder index.
 */
#pragma once

#include <QWidget>
#include <array>

#include "editors/personality_models.h"
#include "editors/signalling_view_support.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace dmrcps {

class CDocHub;

// The personalities: the list and the selected one's telegrams, code system
// and decode definitions.
class CPersonalityView : public SignallingView {
    Q_OBJECT
public:
    CPersonalityView(CDocHub& hub, QWidget* parent = nullptr);

    PersonalityModel& model() { return model_; }
    EntryList* list() const { return list_; }
    QGroupBox* group() const { return group_; }
    // The field's numeric value indexes choices_, so the enum order must match the order in which
    // the boxes were created.
    QComboBox* choice(PersonalityField f) const { return choices_[static_cast<std::size_t>(f)]; }
    QCheckBox* decoder(int i) const { return decoders_[static_cast<std::size_t>(i)]; }

protected:
    void reload() override;
    void retext() override;

private:
    PersonalityModel model_;
    EntryList* list_ = nullptr;
    QGroupBox* group_ = nullptr;
    std::array<QComboBox*, kPersonalityFieldCount> choices_{};
    std::array<QCheckBox*, kPersonalityDecoders> decoders_{};
};

// The global 5-tone timing.
class CSignalingConfigurationView : public SignallingView {
    Q_OBJECT
public:
    CSignalingConfigurationView(CDocHub& hub, QWidget* parent = nullptr);

    QComboBox* choice(SignallingField f) const { return choices_[static_cast<std::size_t>(f)]; }

protected:
    void reload() override;

private:
    SignallingConfigurationModel model_;
    std::array<QComboBox*, kSignallingFieldCount> choices_{};
};

}  // namespace dmrcps
