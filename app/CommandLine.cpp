/*
 * Turns the program's arguments into an Options record plus one error text, and holds the help
 * text printed for them. The parser walks the arguments once with a single index; a flag that
 * takes values moves that index onto its last value, and the loop then steps past it. The small
 * parsers above it check a value in full before they store it, and report a problem as a message,
 * with empty meaning success. A bad argument ends the walk at once, while flags that contradict
 * each other are looked for only after the last argument, so their order does not matter.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>

namespace zandor {

namespace {

// Reads the whole text as one number, without regard to locale. Leading spaces and a leading plus
// sign are refused, and a failed read leaves `out` as it was.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: an empty or overflowing text sets the error, while "12px" reads 12
    // without one and is caught only because the end stops at the "p".
    return error == std::errc() && end == text.data() + text.size();
}

// "1280x720" within the sizes a window may have; the message is empty on success.
std::string parseWindowSize(const std::string& text, Options& o) {
    std::size_t x = text.find('x');
    int width = 0, height = 0;
    // For "1280x720" the x is at 4, which gives "1280" and "720". In "1280x720x2" the second part
    // is "720x2", which fails as a number.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), width) || !parseNumber(text.substr(x + 1), height))
        return "--window needs WIDTHxHEIGHT such as 1280x720, not '" + text + "'";
    if (width < kMinWindowWidth || width > kMaxWindowWidth || height < kMinWindowHeight || height > kMaxWindowHeight)
        return "--window needs a size from " + std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) +
               " to " + std::to_string(kMaxWindowWidth) + "x" + std::to_string(kMaxWindowHeight) + ", not '" + text + "'";
    // Stored only once both sides have passed, so a refused size leaves no half-set window.
    o.windowWidth = width;
    o.windowHeight = height;
    return {};
}

// "A-B" or "A" (that level alone), from 1 to kMaxLevelNumber with A <= B; the message is empty on success.
std::string parseLevels(const std::string& text, Options& o) {
    std::size_t dash = text.find('-');
    int first = 0, last = 0;
    // Without a dash the comma expression copies the number and yields true: "3" becomes 3 to 3.
    // "1-3" splits at the first dash, and "-3" fails because the part before its dash is empty.
    bool read = dash == std::string::npos ? parseNumber(text, first) && (last = first, true)
                                          : parseNumber(text.substr(0, dash), first) && parseNumber(text.substr(dash + 1), last);
    // Testing first from below, last against first and last from above is enough to bound both. It
    // also catches "1--3", whose second part reads as -3.
    if (!read || first < 1 || last < first || last > kMaxLevelNumber)
        return "--levels needs A-B with 1 <= A <= B <= " + std::to_string(kMaxLevelNumber) + ", such as 1-3, not '" + text + "'";
    o.firstLevel = first;
    o.lastLevel = last;
    return {};
}

// Seconds and a file; the message is empty on success.
std::string parseScreenshot(const std::vector<std::string>& args, std::size_t& i, Options& o) {
    // Two dashes mark the next flag. A single dash does not, so "-5" counts as a value here and
    // gets the range message below instead.
    auto isValue = [&](std::size_t k) { return k < args.size() && !args[k].starts_with("--"); };
    if (!isValue(i + 1) || !isValue(i + 2)) return "--screenshot-after needs SECONDS and FILE";
    double seconds = -1;
    // The test is written as a negated >= because the number parser accepts "nan", and each
    // comparison with it is false: `seconds < 0` would let it through. "inf" falls to the upper
    // limit.
    if (!parseNumber(args[i + 1], seconds) || !(seconds >= 0) || seconds > 86400)
        return "--screenshot-after needs a number of seconds from 0 to 86400, not '" + args[i + 1] + "'";
    o.screenshotAfter = seconds;
    o.screenshotFile = args[i + 2];
    // Leaves the index on FILE, not after it: with the flag at 0 it becomes 2, and the caller's
    // loop moves on to 3.
    i += 2;
    return {};
}

// The flags of the phone's host; false when `arg` is none of them. The message is empty on success.
bool parseHostFlag(const std::vector<std::string>& args, std::size_t& i, Options& o, std::string& error) {
    // This reference stays on the flag when the index later moves to the value, so the messages
    // can still name the flag.
    const std::string& arg = args[i];
    HostSettings& host = o.host;
    if (arg == "--ads-fail") {
        host.adsFail = true;
        return true;
    }
    // Each flag handled below has to be listed here too. One added only below is never reached,
    // and one added only here ends in the last branch and overwrites the more-games page.
    if (arg != "--market" && arg != "--ad-level" && arg != "--language-code" && arg != "--privacy-url" &&
        arg != "--more-games-url" && arg != "--native-ad")
        return false;
    // An empty native ad is a value: the host then has no ad to give.
    if (i + 1 >= args.size() || (args[i + 1].starts_with("--") && arg != "--native-ad")) {
        // Still returns true: the flag was recognised, and the caller learns of the failure from
        // the error text.
        error = arg + " needs a value";
        return true;
    }
    const std::string& value = args[++i];
    if (arg == "--market") {
        if (value == "international") host.market = HostMarket::International;
        else if (value == "domestic") host.market = HostMarket::Domestic;
        else error = "--market needs international or domestic, not '" + value + "'";
    } else if (arg == "--ad-level" || arg == "--language-code") {
        int n = -1;
        // The number is stored only in the else, so a bad value leaves the host's setting alone;
        // the flag then picks which of the two fields receives it.
        if (!parseNumber(value, n) || n < 0) error = arg + " needs a number of 0 or more, not '" + value + "'";
        else (arg == "--ad-level" ? host.adLevel : host.languageCode) = n;
    } else if (arg == "--native-ad") {
        host.nativeAd = value;
    } else {
        (arg == "--privacy-url" ? host.privacyPolicyUrl : host.moreGamesUrl) = value;
    }
    return true;
}

// "2026-03-05", a day of the calendar from 1970 on; the message is empty on success.
std::string parseDate(const std::string& text, Options& o) {
    std::string error = "--date needs a day YYYY-MM-DD from 1970 on, not '" + text + "'";
    int year = 0, month = 0, day = 0;
    // The length is tested first, which keeps the fixed positions 4 and 7 inside the text. Single
    // digits need their zero: "2026-3-5" has only 8 characters and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !parseNumber(text.substr(0, 4), year) ||
        !parseNumber(text.substr(5, 2), month) || !parseNumber(text.substr(8, 2), day))
        return error;
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows the length of each month and leap years: 2024-02-29 passes, 2026-02-29 does not.
    if (year < 1970 || !date.ok()) return error;
    o.date = {year, month, day};
    return {};
}

}  // namespace

// The limits and defaults are written out as plain text here, so a change to kMaxFrames, for
// example, has to be repeated in this text.
std::string usage() {
    return "Usage: zandor [options]\n"
           "\n"
           "Zandor, a counter-terrorist shooter. Without options it opens the game window and starts\n"
           "from build index 0, as the phone does.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --headless             run without window or sound: fixed 1/60 s frames, no waiting\n"
           "  --script FILE          run a scenario script headless and report on it (implies --headless)\n"
           "  --frames N             headless: run N frames (at most 10000000), then exit (default 600)\n"
           "  --scene NAME|INDEX     start from this scene instead of build index 0\n"
           "  --seed N               seed of the run's random numbers (default 1)\n"
           "  --market international|domestic\n"
           "                         the market the ads are for, instead of the scene's; international\n"
           "                         always shows ads (level 3): ads off needs --market domestic --ad-level 0\n"
           "  --ad-level N           the ad level the host reports (default 2; 0 is no ads)\n"
           "  --language-code N      the language code the host reports (default 2)\n"
           "  --ads-fail             the host has no rewarded video to show\n"
           "  --host jvm             the host is the Java test host, on a JVM this run starts (needs a\n"
           "                         JDK: default-jdk-headless); scripts still record its calls\n"
           "  --privacy-url URL      the privacy-policy page (default: content/host/pages.json)\n"
           "  --more-games-url URL   the more-games page (default: content/host/pages.json)\n"
           "  --native-ad DATA       the host's native-ad answer instead of its own ad (\"\": no ad), such as\n"
           "                         \"clickBnText,Open;logo,http://host/l.png;img,http://host/a.jpg;icon,\"\n"
           "  --date YYYY-MM-DD      the local date the device reports (at noon of that day)\n"
           "  --data-dir DIR         keep saved progress in DIR (default $XDG_DATA_HOME/zandor;\n"
           "                         scripts start with an empty in-memory store unless this is given)\n"
           "  --content DIR          read scenes and resources from DIR (default: the game's content)\n"
           "  --verbose              echo the diagnostic log to standard error (scripts and the window)\n"
           "  --window WxH           the window's size (default 1280x720)\n"
           "  --screenshot-after SECONDS FILE\n"
           "                         write a PNG screenshot after SECONDS of play (paused screens and\n"
           "                         popups count: unscaled time), then quit\n"
           "  --shadows on|off       sun shadows in the window for this run, over the Graphics page's\n"
           "                         setting (off when never set) until F4 switches them\n"
           "  --autoplay             a bot plays every level through the menu, headless or in the window,\n"
           "                         prints a line per level and a summary; exit status 0 when all complete\n"
           "  --record FILE          write the run to FILE as a replay (headless, the bot and the window)\n"
           "  --replay FILE          play a replay back, headless or in the window, and print its state hash\n"
           "  --levels A-B           with --autoplay: play levels A to B (from 1), first playing the ones\n"
           "                         before A unreported while they are still locked\n";
}

// Tries each argument against the switches, the host flags, the flags with their own parsers and
// last the table of valued flags. A repeated flag overwrites its earlier value. After an error the
// options hold whatever was read before it, so the error has to be checked first.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    Options& o = parsed.options;
    // The table points straight into the options being filled, so it must not outlive this call.
    const std::map<std::string, bool*> switches{{"--help", &o.help}, {"-h", &o.help},
                                                {"--headless", &o.headless}, {"--verbose", &o.verbose},
                                                {"--autoplay", &o.autoplay}};
    // Each entry stores its value and returns true, or returns false without storing. The plain
    // text flags accept what they are given; only --seed, --shadows, --host and --frames can
    // refuse.
    const std::map<std::string, std::function<bool(const std::string&)>> valued{
        {"--script", [&](const std::string& v) { return o.script = v, true; }},
        {"--data-dir", [&](const std::string& v) { return o.dataDir = v, true; }},
        {"--content", [&](const std::string& v) { return o.contentDir = v, true; }},
        {"--scene", [&](const std::string& v) { return o.scene = v, true; }},
        {"--record", [&](const std::string& v) { return o.record = v, true; }},
        {"--replay", [&](const std::string& v) { return o.replay = v, true; }},
        {"--seed", [&](const std::string& v) { std::uint64_t n; return parseNumber(v, n) && (o.seed = n, true); }},
        {"--shadows", [&](const std::string& v) { return (v == "on" || v == "off") && (o.shadows = v == "on", true); }},
        {"--host", [&](const std::string& v) { return v == "jvm" && (o.jvmHost = true, true); }},
        {"--frames", [&](const std::string& v) {
             // Left unset on purpose of the && chain: it is read only after the parse has
             // succeeded.
             long long n;
             return parseNumber(v, n) && n >= 0 && n <= kMaxFrames && (o.frames = n, true);
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto s = switches.find(arg); s != switches.end()) {
            *s->second = true;
            // Even --help does not end the walk, so an unknown option after it is still reported.
            continue;
        }
        if (parseHostFlag(args, i, o, parsed.error)) {
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        if (arg == "--screenshot-after") {
            parsed.error = parseScreenshot(args, i, o);
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        if (arg == "--levels") {
            // This test also keeps the `++i` in the next line within the arguments.
            bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("--");
            parsed.error = hasValue ? parseLevels(args[++i], o) : "--levels needs a value";
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        if (arg == "--date") {
            bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("--");
            parsed.error = hasValue ? parseDate(args[++i], o) : "--date needs a value";
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        if (arg == "--window") {
            bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("--");
            parsed.error = hasValue ? parseWindowSize(args[++i], o) : "--window needs a value";
            if (!parsed.error.empty()) return parsed;
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            // Stray words without dashes end here too, since no argument is positional.
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            parsed.error = arg + " needs a value";
            return parsed;
        }
        // The index now stands on the value while `arg` still names the flag, and the messages
        // below use both.
        if (!v->second(args[++i])) {
            // The last case serves --seed, the one remaining entry that can refuse a value.
            parsed.error = arg == "--frames"
                               ? "--frames needs a number from 0 to " + std::to_string(kMaxFrames) + ", not '" + args[i] + "'"
                           : arg == "--shadows" ? "--shadows needs on or off, not '" + args[i] + "'"
                           : arg == "--host"    ? "--host needs jvm, not '" + args[i] + "'"
                                                : arg + " needs a number of 0 or more, not '" + args[i] + "'";
            return parsed;
        }
    }
    // Has to come before the screenshot check at the end, which relies on it to refuse --script as
    // well.
    if (o.script) o.headless = true;
    // The first level stands for both, as they are stored together. From here on a later conflict
    // replaces the message of an earlier one, so one message is reported.
    if (o.firstLevel && !o.autoplay) parsed.error = "--levels goes with --autoplay";
    if (o.autoplay && o.script) parsed.error = "--autoplay plays the game itself: it cannot go with --script";
    if (o.record && o.script)
        parsed.error = "--record records play: a script changes the game from outside its inputs, so it cannot be recorded";
    // The optionals are tested for being given, not for their value, so --seed 0 or --frames 0
    // conflicts as well. --headless is not in the list: a replay may run without a window.
    if (o.replay && (o.script || o.autoplay || o.record || o.scene || o.seed || o.frames || o.date || o.jvmHost))
        parsed.error = "--replay plays a recorded run as it was: it goes with none of --script, --autoplay, --record, "
                       "--scene, --seed, --frames, --date, --host";
    if (o.screenshotAfter && o.headless)
        parsed.error = "--screenshot-after needs the window: it cannot go with --headless or --script";
    return parsed;
}

}  // namespace zandor
