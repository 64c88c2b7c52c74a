#pragma once

#include "platform/device/ProcessLauncher.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// The date and time of day on the device's clock, in its local time zone.
struct LocalDate {
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // day of the month, 1..31
    int weekday = 4;    // 0 = Sunday .. 6 = Saturday
    int dayOfYear = 1;  // 1..366
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..60 (leap second)
};

// What the game asks of the phone besides the screen: vibration, opening pages outside the
// game, its own application identifier, and the local date. A world service
// (world.service<Device>()), main thread only.
//
// In Recording mode (headless runs, tests) nothing leaves the process: vibrations and URLs are
// only recorded, and each vibration is logged so scenario scripts can see it. In Desktop mode
// they are recorded and logged too, a vibration calls the hook (the front end shakes the view),
// and an allowed URL goes to the URL opener (xdg-open unless replaced). A URL outside the allow-list of UrlPolicy.h is refused in both modes: logged, not
// recorded, never opened.
class Device {
public:
    enum class Mode { Recording, Desktop };
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Opens an allowed URL; false with `error` set when it could not.
    using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

    explicit Device(Mode mode = Mode::Recording);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    Mode mode() const { return m_mode; }

    // --- vibration ------------------------------------------------------------------------------
    void vibrate();
    int vibrationCount() const { return m_vibrations; }
    void setVibrationHook(std::function<void()> hook) { m_vibrationHook = std::move(hook); }

    // --- outside pages --------------------------------------------------------------------------
    // True when the URL was allowed (and, on the desktop, handed to the opener without error).
    bool openUrl(std::string_view url);
    // Allowed URLs, as given, oldest first.
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    // Desktop mode: replaces xdg-open. Store URLs arrive as their web pages (browserUrlFor).
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    // --- identity -------------------------------------------------------------------------------
    // A setting of the build or the command line; "com.zandor.game" unless set.
    const std::string& applicationIdentifier() const { return m_applicationId; }
    // Refuses (logs, keeps the old one, returns false) what is not an application identifier.
    bool setApplicationIdentifier(std::string_view id);
    static constexpr std::string_view kDefaultApplicationIdentifier = "com.zandor.game";

    // --- local date -----------------------------------------------------------------------------
    LocalDate localDate() const;
    // The system clock unless replaced (tests pin the date with it).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The local date of a moment, in the process's time zone (TZ).
    static LocalDate toLocalDate(std::chrono::system_clock::time_point moment);

private:
    bool openOnDesktop(const std::string& url, std::string& error);

    Mode m_mode;
    int m_vibrations = 0;
    std::function<void()> m_vibrationHook;
    std::vector<std::string> m_openedUrls;
    UrlOpener m_opener;
    ProcessLauncher m_launcher;
    std::string m_applicationId{kDefaultApplicationIdentifier};
    Clock m_clock;
};

}  // namespace zandor
