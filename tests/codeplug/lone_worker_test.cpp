/*
 * Tests the lone-worker and man-down block at 0x8b00 to 0x8b09 through LoneWorkerSettings: its
 * defaults, setters that clamp, and repair. repair lowers the reminder time and the pre-alert time
 * to bounds derived from the response time and the trigger entry delay, which its getters report
 * as maxima. The view is const and writes straight into the image.
 */
#include "codeplug/lone_worker.h"

#include <gtest/gtest.h>

#include <vector>

#include "codeplug/settings_fixture.h"

namespace dmrcps {
namespace {

using settings_test::filledImage;

class LoneWorkerDefaults : public settings_test::SettingsTest {};

// Defaults set exactly these seven bytes, and running from both fills proves that each one is
// written.
TEST_F(LoneWorkerDefaults, WritesExactlyTheListedBytes) {
    const std::vector<settings_test::DefaultByte> expected = {
        {0x8b00, 0},  {0x8b01, 10}, {0x8b02, 10}, {0x8b05, 0},
        {0x8b07, 10}, {0x8b08, 10}, {0x8b09, 5},
    };
    for (const std::uint8_t fill : {0x00, 0xff}) {
        settings_test::expectDefaults(fill, expected, [&](CodeplugImage& image) {
            buildLoneWorkerDefaults(image, codec::BandLimits{}, lang_);
        });
    }
}

// The response time sets the reminder maximum: 1 gives 59, 4 gives 239, and 5 or 255 give 255,
// while 0 is treated as 1. repair only lowers 0x8b02, so 200 stays under a maximum of 255, and it
// never rewrites the response byte itself, not even 0.
TEST(LoneWorker, ReminderBoundFollowsTheResponseTime) {
    const struct {
        unsigned response, maximum;
        std::uint8_t stored, repaired;
    } cases[] = {
        {1, 59, 120, 59},     {1, 59, 59, 59},    {1, 59, 60, 59},
        {4, 239, 250, 239},   {4, 239, 239, 239}, {5, 255, 255, 255},
        {255, 255, 200, 200}, {0, 59, 200, 59},  // an out-of-range response time bounds as one
                                                 // minute
    };
    for (const auto& c : cases) {
        CodeplugImage image;
        const LoneWorkerSettings s(image);
        image.setU8(0x8b01, static_cast<std::uint8_t>(c.response));
        EXPECT_EQ(s.reminderTimeMaximum(), c.maximum) << c.response;
        image.setU8(0x8b02, c.stored);
        s.repair();
        EXPECT_EQ(image.u8(0x8b02), c.repaired) << c.response << "/" << unsigned{c.stored};
        EXPECT_EQ(image.u8(0x8b01), c.response);
    }
}

// The entry delay sets the pre-alert maximum, capped at 6: 3 gives 3, 10 or 70 give 6, and 0 gives
// 0. repair lowers 0x8b09 to that maximum and keeps smaller values.
TEST(LoneWorker, PreAlertBoundFollowsTheEntryDelay) {
    const struct {
        std::uint8_t entry;
        unsigned maximum;
        std::uint8_t stored, repaired;
    } cases[] = {{3, 3, 5, 3}, {3, 3, 3, 3}, {10, 6, 5, 5}, {0, 0, 1, 0}, {70, 6, 9, 9}};
    for (const auto& c : cases) {
        CodeplugImage image;
        const LoneWorkerSettings s(image);
        image.setU8(0x8b07, c.entry);
        EXPECT_EQ(s.preAlertMaximum(), c.maximum);
        image.setU8(0x8b09, c.stored);
        s.repair();
        EXPECT_EQ(image.u8(0x8b09), c.repaired) << unsigned{c.entry};
    }
}

// Member pointers let one loop drive each getter and setter pair. Response time is clamped to
// 1..255, reminder time to the maximum that follows from the response time, entry delay to 70,
// exit delay to 255, and pre-alert time to the current entry delay.
TEST(LoneWorker, SettersClamp) {
    using Get = unsigned (LoneWorkerSettings::*)() const;
    using Set = void (LoneWorkerSettings::*)(unsigned) const;
    using L = LoneWorkerSettings;
    const struct {
        const char* name;
        Get get;
        Set set;
        std::size_t offset;
        unsigned input, stored;
    } cases[] = {
        {"response 0", &L::responseTimeMinutes, &L::setResponseTimeMinutes, 0x8b01, 0, 1},
        {"response 300", &L::responseTimeMinutes, &L::setResponseTimeMinutes, 0x8b01, 300, 255},
        {"reminder 300", &L::reminderTimeSeconds, &L::setReminderTimeSeconds, 0x8b02, 300, 59},
        {"reminder 30", &L::reminderTimeSeconds, &L::setReminderTimeSeconds, 0x8b02, 30, 30},
        {"entry 71", &L::triggerEntryDelaySeconds, &L::setTriggerEntryDelaySeconds, 0x8b07, 71, 70},
        {"exit 255", &L::triggerExitDelay, &L::setTriggerExitDelay, 0x8b08, 255, 255},
        {"exit 300", &L::triggerExitDelay, &L::setTriggerExitDelay, 0x8b08, 300, 255},
        {"pre-alert 5 with entry 3", &L::preAlertSeconds, &L::setPreAlertSeconds, 0x8b09, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeplugImage image;
        // Fixing both bounding bytes first makes the dependent clamps predictable: a reminder of
        // 300 becomes 59 and a pre-alert of 5 becomes 3.
        image.setU8(0x8b01, 1);  // response 1 minute: reminder up to 59
        image.setU8(0x8b07, 3);  // entry delay 3 s: pre-alert up to 3
        const L s(image);
        (s.*c.set)(c.input);
        EXPECT_EQ(image.u8(c.offset), c.stored);
        EXPECT_EQ((s.*c.get)(), c.stored);
    }
}

// The entry delay is set before the pre-alert time so that 4 is within bound. Toggling man-down at
// 0x8b05 must leave both timings intact.
TEST(LoneWorker, OnOffBytesAndTimingsKept) {
    CodeplugImage image;
    const LoneWorkerSettings s(image);
    s.setTriggerEntryDelaySeconds(20);
    s.setPreAlertSeconds(4);
    s.setManDownOn(true);
    EXPECT_EQ(image.u8(0x8b05), 1);
    EXPECT_TRUE(s.manDownOn());
    s.setManDownOn(false);
    EXPECT_EQ(image.u8(0x8b05), 0);
    s.setManDownOn(true);
    EXPECT_EQ(s.triggerEntryDelaySeconds(), 20U);
    EXPECT_EQ(s.preAlertSeconds(), 4U);

    s.setLoneWorkerOn(true);
    EXPECT_EQ(image.u8(0x8b00), 1);
    image.setU8(0x8b00, 2);
    // Lone worker reads as on only when its byte is exactly 1, so a stray 2 reads as off.
    EXPECT_FALSE(s.loneWorkerOn());  // only exactly 1 is on
    s.setLoneWorkerOn(false);
    EXPECT_EQ(image.u8(0x8b00), 0);
}

// On any content, repair may change only the two bounded bytes and must leave both within their
// current maxima.
TEST(LoneWorker, AnyImageContent) {
    for (int kind = 0; kind < 6; ++kind) {
        CodeplugImage image = kind == 0   ? filledImage(0x00)
                              : kind == 1 ? filledImage(0xff)
                                          : settings_test::randomImage(700 + kind);
        const LoneWorkerSettings s(image);
        const CodeplugImage before = image;
        s.repair();
        for (const std::size_t at : settings_test::changedOffsets(before, image)) {
            EXPECT_TRUE(at == 0x8b02 || at == 0x8b09) << std::hex << at;
        }
        EXPECT_LE(s.reminderTimeSeconds(), s.reminderTimeMaximum());
        EXPECT_LE(s.preAlertSeconds(), s.triggerEntryDelaySeconds());
    }
}

}  // namespace
}  // namespace dmrcps
