#include "codeplug/lone_worker.h"

#include <algorithm>

#include "image/regions.h"

namespace dmrcps {
namespace {

// Offsets within the safety block.
constexpr std::size_t kLoneWorkerOn = 0;
constexpr std::size_t kResponseTime = 1;
constexpr std::size_t kReminderTime = 2;
constexpr std::size_t kManDownOn = 5;
constexpr std::size_t kEntryDelay = 7;
constexpr std::size_t kExitDelay = 8;
constexpr std::size_t kPreAlert = 9;

constexpr unsigned kMaxEntryDelay = 70;
constexpr unsigned kMaxPreAlert = 6;

std::uint8_t byteOf(unsigned v) {
    return static_cast<std::uint8_t>(v);
}

}  // namespace

LoneWorkerSettings::LoneWorkerSettings(CodeplugImage& image)
    : RecordView(image, regions::kLoneWorker) {}

bool LoneWorkerSettings::loneWorkerOn() const {
    return u8(kLoneWorkerOn) == 1;
}
void LoneWorkerSettings::setLoneWorkerOn(bool on) const {
    setU8(kLoneWorkerOn, on ? 1 : 0);
}

unsigned LoneWorkerSettings::responseTimeMinutes() const {
    return u8(kResponseTime);
}
void LoneWorkerSettings::setResponseTimeMinutes(unsigned minutes) const {
    setU8(kResponseTime, byteOf(std::clamp(minutes, 1U, 255U)));
}

unsigned LoneWorkerSettings::reminderTimeSeconds() const {
    return u8(kReminderTime);
}
void LoneWorkerSettings::setReminderTimeSeconds(unsigned seconds) const {
    setU8(kReminderTime, byteOf(std::min(seconds, reminderTimeMaximum())));
}

unsigned LoneWorkerSettings::reminderTimeMaximum() const {
    // A stored response time of 0 is out of range; it bounds the reminder as
    // one minute would instead of wrapping below zero.
    const unsigned response = std::max(responseTimeMinutes(), 1U);
    return response > 4 ? 255U : response * 60U - 1U;
}

bool LoneWorkerSettings::manDownOn() const {
    return u8(kManDownOn) == 1;
}
void LoneWorkerSettings::setManDownOn(bool on) const {
    setU8(kManDownOn, on ? 1 : 0);
}

unsigned LoneWorkerSettings::triggerEntryDelaySeconds() const {
    return u8(kEntryDelay);
}
void LoneWorkerSettings::setTriggerEntryDelaySeconds(unsigned seconds) const {
    setU8(kEntryDelay, byteOf(std::min(seconds, kMaxEntryDelay)));
}

unsigned LoneWorkerSettings::triggerExitDelay() const {
    return u8(kExitDelay);
}
void LoneWorkerSettings::setTriggerExitDelay(unsigned value) const {
    setU8(kExitDelay, byteOf(std::min(value, kExitDelayInfinite)));
}

unsigned LoneWorkerSettings::preAlertSeconds() const {
    return u8(kPreAlert);
}
void LoneWorkerSettings::setPreAlertSeconds(unsigned seconds) const {
    setU8(kPreAlert, byteOf(std::min(seconds, preAlertMaximum())));
}

unsigned LoneWorkerSettings::preAlertMaximum() const {
    return std::min(kMaxPreAlert, triggerEntryDelaySeconds());
}

void LoneWorkerSettings::repair() const {
    const unsigned response = std::max(responseTimeMinutes(), 1U);
    if (response * 60U <= 255U && reminderTimeSeconds() >= response * 60U) {
        setU8(kReminderTime, byteOf(response * 60U - 1U));
    }
    if (preAlertSeconds() > triggerEntryDelaySeconds()) {
        setU8(kPreAlert, byteOf(triggerEntryDelaySeconds()));
    }
}

void buildLoneWorkerDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                             LangReader& /*lang*/) {
    const std::size_t base = regions::kLoneWorker;
    image.setU8(base + kLoneWorkerOn, 0);
    image.setU8(base + kResponseTime, 10);
    image.setU8(base + kReminderTime, 10);
    image.setU8(base + kManDownOn, 0);
    image.setU8(base + kEntryDelay, 10);
    image.setU8(base + kExitDelay, 10);
    image.setU8(base + kPreAlert, 5);
}

}  // namespace dmrcps
