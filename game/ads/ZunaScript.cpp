/*
 * Offers a reward once per day number. onStart compares today with the saved day to decide whether
 * btn1 shows; open asks the ad manager to enter the game centre, and the manager's report runs
 * entered, which hides both buttons, shows the toast and saves the day. Only entered writes the
 * day, so without that report the saved value stays as it was.
 */
#include "game/ads/ZunaScript.h"

#include <chrono>
#include <string>

#include "game/ads/ADManager.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace zandor {

namespace {
constexpr const PrefKey<int>& kRewardDay = ProgressKeys::zuna_gamecenter_day;
}

int ZunaScript::today() const {
    // The device's date comes first; a world without that service falls back on the system clock
    // in local time.
    if (const Device* device = world().service<Device>()) return device->localDate().day;
    return Device::toLocalDate(std::chrono::system_clock::now()).day;
}

void ZunaScript::onStart() {
    const int saved = preferences().getInt(kRewardDay.name, kRewardDay.missing);
    Log::write("=======recourdday:" + std::to_string(saved));
    // With 14 saved, the button is hidden on the 14th and shown on the 15th.
    if (m_reports.present(btn1 != nullptr, *this, "btn1")) btn1->setActive(today() != saved);
}

void ZunaScript::clickbtn() {
    if (m_reports.present(gamecenterLayer != nullptr, *this, "gamecenterLayer")) gamecenterLayer->setActive(true);
}

void ZunaScript::open() {
    ADManager* ads = m_reports.manager(*this);
    if (!ads) return;
    // Held by checked handle: a report that comes after this screen has gone runs nothing here.
    ads->enterZunaGameCenter(AdAction(*this, "ZunaScript.open", [this] { entered(); }));
}

void ZunaScript::entered() {
    Log::write(" == enter==");
    if (m_reports.present(btn1 != nullptr, *this, "btn1")) btn1->setActive(false);
    if (m_reports.present(btn2 != nullptr, *this, "btn2")) btn2->setActive(false);
    // The same words in both markets: the toast is the whole reward.
    if (ADManager* ads = m_reports.manager(*this)) ads->androidToast("恭喜获得奖励");
    // Reached even when a button or the manager is missing, since those steps skip themselves.
    preferences().setInt(kRewardDay.name, today());
}

void ZunaScript::describe(TypeBuilder<ZunaScript>& type) {
    type.named("ZunaScript")
        .field("gamecenterLayer", &ZunaScript::gamecenterLayer)
        .field("btn1", &ZunaScript::btn1)
        .field("btn2", &ZunaScript::btn2)
        .method("clickbtn", &ZunaScript::clickbtn)
        .method("open", &ZunaScript::open);
}

}  // namespace zandor
