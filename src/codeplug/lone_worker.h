#pragma once

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "resources/lang_reader.h"

// Lone worker and man down: two enable bytes and their timings in the
// safety block at 0x8b00.
namespace dmrcps {

// The exit-delay value that means "never".
inline constexpr unsigned kExitDelayInfinite = 255;

// The safety block's fields. An enable byte is on only when it holds 1.
namespace lone_worker_fields {
inline constexpr Field kLoneWorkerOn = byteField("lone_worker", 0);
inline constexpr Field kResponseTime = byteField("response_time", 1);  // minutes
inline constexpr Field kReminderTime = byteField("reminder_time", 2);  // seconds
inline constexpr Field kManDownOn = byteField("man_down", 5);
inline constexpr Field kEntryDelay = byteField("trigger_entry_delay", 7);  // seconds
inline constexpr Field kExitDelay = byteField("trigger_exit_delay", 8);    // seconds, 255 never
inline constexpr Field kPreAlert = byteField("pre_alert", 9);              // seconds
}  // namespace lone_worker_fields

const TableFields& loneWorkerTableFields();

class LoneWorkerSettings : public RecordView {
public:
    explicit LoneWorkerSettings(CodeplugImage& image);

    bool loneWorkerOn() const;  // only exactly 1 is on
    void setLoneWorkerOn(bool on) const;
    unsigned responseTimeMinutes() const;
    void setResponseTimeMinutes(unsigned minutes) const;  // clamped to 1..255
    unsigned reminderTimeSeconds() const;
    void setReminderTimeSeconds(unsigned seconds) const;  // clamped to 0..reminderTimeMaximum()
    // 255 for a response time above 4 minutes, else response time x 60 - 1.
    unsigned reminderTimeMaximum() const;

    bool manDownOn() const;  // only exactly 1 is on
    void setManDownOn(bool on) const;
    unsigned triggerEntryDelaySeconds() const;
    void setTriggerEntryDelaySeconds(unsigned seconds) const;  // clamped to 0..70
    unsigned triggerExitDelay() const;               // seconds 0..254, or kExitDelayInfinite
    void setTriggerExitDelay(unsigned value) const;  // clamped to 0..255
    unsigned preAlertSeconds() const;
    void setPreAlertSeconds(unsigned seconds) const;  // clamped to 0..preAlertMaximum()
    unsigned preAlertMaximum() const;                 // the smaller of 6 and the entry delay

    // The display corrections: a reminder time of response time x 60 or more
    // becomes response time x 60 - 1, a pre-alert longer than the entry delay
    // becomes the entry delay.
    void repair() const;
};

// The safety block of a new image.
void buildLoneWorkerDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                             LangReader& lang);

}  // namespace dmrcps
