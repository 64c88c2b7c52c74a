/*
 * Counts and logs vibrations, vets URLs before recording or opening them, keeps an application
 * identifier, and turns clock readings into calendar fields. A URL passes through checkUrl first,
 * and only outside Recording mode does it go on, rewritten by browserUrlFor, to the opener that
 * was set or else to openOnDesktop. Refused URLs and identifiers go to the log through
 * printableUrl and leave the stored state as it was.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"
#include "platform/device/UrlPolicy.h"

#include <ctime>

namespace zandor {

Device::Device(Mode mode) : m_mode(mode) {}

Device::~Device() = default;

void Device::vibrate() {
    ++m_vibrations;
    Log::write("Device: vibrate");   // scenario scripts look for it
    if (m_vibrationHook) m_vibrationHook();
}

bool Device::openUrl(std::string_view url) {
    UrlVerdict verdict = checkUrl(url);
    if (!verdict) {
        Log::write("Device: refused to open \"" + printableUrl(url) + "\": " + verdict.reason);
        return false;
    }
    // Recorded before the opening is tried, so a URL whose opener fails stays in the list although
    // openUrl returns false.
    m_openedUrls.emplace_back(url);
    if (m_mode == Mode::Recording) return true;

    std::string target = browserUrlFor(url, verdict.kind);
    std::string error;
    bool opened = m_opener ? m_opener(target, error) : openOnDesktop(target, error);
    if (!opened) Log::write("Device: could not open " + target + ": " + error);
    return opened;
}

bool Device::openOnDesktop(const std::string& url, std::string& error) {
    // Allowed URLs start with their scheme, so xdg-open never takes one for an option.
    ProcessLauncher::Started started = m_launcher.start("xdg-open", {url});
    if (!started) error = started.error;
    return static_cast<bool>(started);
}

bool Device::setApplicationIdentifier(std::string_view id) {
    if (!isApplicationIdentifier(id)) {
        Log::write("Device: \"" + printableUrl(id) + "\" is not an application identifier; keeping " +
                   m_applicationId);
        return false;
    }
    m_applicationId = std::string(id);
    return true;
}

LocalDate Device::localDate() const {
    return toLocalDate(m_clock ? m_clock() : std::chrono::system_clock::now());
}

LocalDate Device::toLocalDate(std::chrono::system_clock::time_point moment) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    LocalDate date;
    // tm counts years from 1900 and months and days of the year from 0: tm_year 124, tm_mon 0,
    // tm_yday 0 become 2024, 1, 1.
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.weekday = local.tm_wday;
    date.dayOfYear = local.tm_yday + 1;
    date.hour = local.tm_hour;
    date.minute = local.tm_min;
    date.second = local.tm_sec;
    return date;
}

}  // namespace zandor
