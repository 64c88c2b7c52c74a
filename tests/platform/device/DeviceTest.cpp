/*
 * Runs Device in its headless and desktop modes and checks vibration, URL opening, the application
 * identifier and the local date. Each test builds its own Device and judges it by return values,
 * recorded state and the lines in Log. Log is reached through static calls, so its lines outlive a
 * Device and have to be cleared between checks that count or search them. Where desktop mode or
 * the date depends on the outside world, a lambda takes the place of the view shake, the browser
 * or the clock.
 */
#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zandor {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Lines left by an earlier test would break the exact line count below and could satisfy a
    // contains check by accident.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

TEST_F(DeviceTest, VibrationsAreRecordedLoggedAndOnTheDesktopShakeTheView) {
    Device headless;
    headless.vibrate();
    headless.vibrate();
    EXPECT_EQ(headless.vibrationCount(), 2);
    EXPECT_EQ(Log::lines().size(), 2u);
    // Emptied so that the search at the end can only find the line of the desktop device.
    Log::clear();

    Device desktop(Device::Mode::Desktop);
    int shakes = 0;
    desktop.setVibrationHook([&] { ++shakes; });
    desktop.vibrate();
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(desktop.vibrationCount(), 1);
    EXPECT_TRUE(Log::contains("Device: vibrate"));
}

TEST_F(DeviceTest, HeadlessRunsRecordAllowedUrlsAndRefuseTheRest) {
    Device device;
    EXPECT_TRUE(device.openUrl("https://play.google.com/store/apps/details?id=com.zandor.game"));
    EXPECT_TRUE(device.openUrl("market://details?id=com.zandor.game"));
    EXPECT_FALSE(device.openUrl("https://example.com/$(reboot)"));
    // A headless device keeps the market URL as it was given; the desktop test below expects its
    // web form instead. The refused URL leaves no entry.
    EXPECT_EQ(device.openedUrls(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zandor.game",
                                        "market://details?id=com.zandor.game"}));
    EXPECT_TRUE(Log::contains("Device: refused to open \"https://example.com/$(reboot)\": character '$'"));
}

TEST_F(DeviceTest, OnTheDesktopOnlyAllowedUrlsReachTheOpenerAsWebPages) {
    Device device(Device::Mode::Desktop);
    std::vector<std::string> opened;
    bool openerWorks = true;
    // The lambda captures by reference, so flipping openerWorks later changes the result without
    // installing a new opener.
    device.setUrlOpener([&](const std::string& url, std::string& error) {
        opened.push_back(url);
        if (!openerWorks) error = "no browser";
        return openerWorks;
    });
    EXPECT_TRUE(device.openUrl("market://details?id=com.zandor.game"));
    EXPECT_TRUE(device.openUrl("https://zandor.example/privacy"));
    EXPECT_FALSE(device.openUrl("https://zandor.example/`reboot`"));
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    openerWorks = false;
    EXPECT_FALSE(device.openUrl("https://zandor.example/more"));
    // Five calls leave three entries: the two refused URLs never reach the opener, while the last
    // one is noted before the opener reports its failure. The market URL arrives already rewritten
    // as a store web page.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zandor.game",
                                        "https://zandor.example/privacy", "https://zandor.example/more"}));
    EXPECT_TRUE(Log::contains("Device: could not open https://zandor.example/more: no browser"));
}

TEST_F(DeviceTest, TheApplicationIdentifierIsASettingWithADefault) {
    Device device;
    EXPECT_EQ(device.applicationIdentifier(), "com.zandor.game");
    EXPECT_TRUE(device.setApplicationIdentifier("com.example.shooter"));
    EXPECT_EQ(device.applicationIdentifier(), "com.example.shooter");
    EXPECT_FALSE(device.setApplicationIdentifier("com.example;reboot"));
    // A refused identifier leaves the last accepted one in place and does not fall back to the
    // default.
    EXPECT_EQ(device.applicationIdentifier(), "com.example.shooter");
    EXPECT_TRUE(Log::contains("is not an application identifier; keeping com.example.shooter"));
}

// The moments are made from local dates with mktime, so the test holds in every time zone.
TEST_F(DeviceTest, TheLocalDateComesFromTheClockInLocalTime) {
    struct Case {
        int year, month, day, hour, minute;
        // Weekdays count from Sunday as 0 and days of the year from 1, so 5 March 2024 is 31 + 29
        // + 5 = 65.
        int weekday, dayOfYear;
    };
    const std::vector<Case> cases = {
        {2024, 3, 5, 10, 30, 2, 65},   // a Tuesday, after a leap February
        {2024, 2, 29, 23, 59, 4, 60},  // leap day, a minute before midnight
        {2023, 12, 31, 0, 0, 0, 365},  // a Sunday, last day of the year
        {2025, 1, 1, 12, 0, 3, 1},
    };
    Device device;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        std::tm local{};
        // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        // A negative value lets mktime work out whether daylight saving applies; 0 would move
        // summer dates by an hour in zones that have it.
        local.tm_isdst = -1;
        auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));
        device.setClock([moment] { return moment; });
        LocalDate date = device.localDate();
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(date.hour, c.hour);
        EXPECT_EQ(date.minute, c.minute);
        EXPECT_EQ(date.weekday, c.weekday);
        EXPECT_EQ(date.dayOfYear, c.dayOfYear);
    }
}

}  // namespace
}  // namespace zandor
