/*
 * Reads and writes the lone worker and man down settings held as single bytes in the safety block
 * at regions::kLoneWorker. Two limits depend on other stored fields: the reminder time is bounded
 * by the stored response time and the pre-alert by the stored entry delay, so a caller changing
 * both should set the bounding field first. repair applies the same bounds to already stored
 * values, and buildLoneWorkerDefaults writes a starting block whose values already satisfy them.
 */
#include "codeplug/lone_worker.h"

#include <algorithm>

#include "image/regions.h"

namespace dmrcps {
namespace {

namespace lf = lone_worker_fields;

constexpr Field kLoneWorkerFields[] = {
    lf::kLoneWorkerOn, lf::kResponseTime, lf::kReminderTime, lf::kManDownOn,
    lf::kEntryDelay,   lf::kExitDelay,    lf::kPreAlert,
};

constexpr unsigned kMaxEntryDelay = 70;
constexpr unsigned kMaxPreAlert = 6;

// Every caller clamps to 255 or less first, so the narrowing keeps the value.
std::uint8_t byteOf(unsigned v) {
    return static_cast<std::uint8_t>(v);
}

}  // namespace

LoneWorkerSettings::LoneWorkerSettings(CodeplugImage& image)
    : RecordView(image, regions::kLoneWorker) {}

bool LoneWorkerSettings::loneWorkerOn() const {
    // Any byte other than 1, including other nonzero values, reads as off.
    return get(lf::kLoneWorkerOn) == 1;
}
void LoneWorkerSettings::setLoneWorkerOn(bool on) const {
    set(lf::kLoneWorkerOn, on ? 1 : 0);
}

unsigned LoneWorkerSettings::responseTimeMinutes() const {
    return get(lf::kResponseTime);
}
void LoneWorkerSettings::setResponseTimeMinutes(unsigned minutes) const {
    set(lf::kResponseTime, byteOf(std::clamp(minutes, 1U, 255U)));
}

unsigned LoneWorkerSettings::reminderTimeSeconds() const {
    return get(lf::kReminderTime);
}
void LoneWorkerSettings::setReminderTimeSeconds(unsigned seconds) const {
    set(lf::kReminderTime, byteOf(std::min(seconds, reminderTimeMaximum())));
}

unsigned LoneWorkerSettings::reminderTimeMaximum() const {
    // A stored response time of 0 is out of range; it bounds the reminder as
    // one minute would instead of wrapping below zero.
    const unsigned response = std::max(responseTimeMinutes(), 1U);
    // Response 3 gives 179 seconds; response 5 would give 299, which cannot fit a byte, so 255.
    return response > 4 ? 255U : response * 60U - 1U;
}

bool LoneWorkerSettings::manDownOn() const {
    return get(lf::kManDownOn) == 1;
}
void LoneWorkerSettings::setManDownOn(bool on) const {
    set(lf::kManDownOn, on ? 1 : 0);
}

unsigned LoneWorkerSettings::triggerEntryDelaySeconds() const {
    return get(lf::kEntryDelay);
}
void LoneWorkerSettings::setTriggerEntryDelaySeconds(unsigned seconds) const {
    set(lf::kEntryDelay, byteOf(std::min(seconds, kMaxEntryDelay)));
}

unsigned LoneWorkerSettings::triggerExitDelay() const {
    return get(lf::kExitDelay);
}
void LoneWorkerSettings::setTriggerExitDelay(unsigned value) const {
    set(lf::kExitDelay, byteOf(std::min(value, kExitDelayInfinite)));
}

unsigned LoneWorkerSettings::preAlertSeconds() const {
    return get(lf::kPreAlert);
}
void LoneWorkerSettings::setPreAlertSeconds(unsigned seconds) const {
    set(lf::kPreAlert, byteOf(std::min(seconds, preAlertMaximum())));
}

unsigned LoneWorkerSettings::preAlertMaximum() const {
    return std::min(kMaxPreAlert, triggerEntryDelaySeconds());
}

void LoneWorkerSettings::repair() const {
    const unsigned response = std::max(responseTimeMinutes(), 1U);
    // Applies only to response times of 1..4; example response 2 with reminder 150 becomes 119.
    if (response * 60U <= 255U && reminderTimeSeconds() >= response * 60U) {
        set(lf::kReminderTime, byteOf(response * 60U - 1U));
    }
    // Unlike setPreAlertSeconds, this does not also cap the pre-alert at 6.
    if (preAlertSeconds() > triggerEntryDelaySeconds()) {
        set(lf::kPreAlert, byteOf(triggerEntryDelaySeconds()));
    }
}

void buildLoneWorkerDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                             LangReader& /*lang*/) {
    const std::size_t base = regions::kLoneWorker;
    setFieldValue(image, base, lf::kLoneWorkerOn, 0);
    // Response 10 leaves the reminder unbounded below 255, and pre-alert 5 is within both the 6
    // cap and the entry delay of 10.
    setFieldValue(image, base, lf::kResponseTime, 10);
    setFieldValue(image, base, lf::kReminderTime, 10);
    setFieldValue(image, base, lf::kManDownOn, 0);
    setFieldValue(image, base, lf::kEntryDelay, 10);
    setFieldValue(image, base, lf::kExitDelay, 10);
    setFieldValue(image, base, lf::kPreAlert, 5);
}

const TableFields& loneWorkerTableFields() {
    static const TableFields table{
        .name = "lone_worker",
        .recordWord = "lone worker settings",
        .offset = [](std::size_t, std::uint8_t) { return regions::kLoneWorker; },
        .fields = kLoneWorkerFields,
        .partSizes = {regions::kLoneWorkerSize},
    };
    return table;
}

}  // namespace dmrcps
