/*
 * Shows a written line on screen while a spoken clip plays. The book is parsed once, on creation,
 * from a JSON file into lines by clip name with the speaker already joined in, and is only looked
 * up afterwards. While the component is active it is registered with the world's mixer: a started
 * clip goes through soundStarted to the book and on to show(), which sets the text and a deadline,
 * and onFrame hides the text once that has passed. The registration and m_mixer have to change
 * together, which is why listen(), stopListening() and mixerGone() alone touch the pointer.
 */
#include "game/options/Subtitles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/options/OptionKeys.h"
#include "game/options/OptionsLook.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/ContentJson.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

using Json = nlohmann::json;


// A text member of `entry`: its value, empty when it is missing, nullopt when it is not a text.
std::optional<std::string> textMember(const Json& entry, const char* name) {
    // Missing and mistyped are kept apart so that callers can accept an optional member left out,
    // yet report one that is, say, a number.
    auto it = entry.find(name);
    if (it == entry.end()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

struct Speaker {
    std::string english;
    std::string chinese;
};

// Bad entries are left out with a problem each, the good ones kept. Having no "speakers" at all is
// no problem, since lines need not name one.
std::map<std::string, Speaker, std::less<>> readSpeakers(const Json& root, const std::string& file,
                                                         std::vector<std::string>& problems) {
    std::map<std::string, Speaker, std::less<>> speakers;
    auto it = root.find("speakers");
    if (it == root.end()) return speakers;
    if (!it->is_object()) {
        problems.push_back(file + ": \"speakers\": expected an object of speakers by name");
        return speakers;
    }
    for (const auto& [name, entry] : it->items()) {
        std::optional<std::string> english = entry.is_object() ? textMember(entry, "english") : std::nullopt;
        std::optional<std::string> chinese = entry.is_object() ? textMember(entry, "chinese") : std::nullopt;
        // An entry that is no object has left both texts as nullopt, so this one test covers it
        // too. A missing Chinese name arrives as an empty text and passes.
        if (!english || english->empty() || !chinese) {
            problems.push_back(file + ": speaker \"" + name +
                               "\": expected an object with an \"english\" text and, if any, a \"chinese\" text");
            continue;
        }
        speakers[name] = {*english, *chinese};
    }
    return speakers;
}

std::string prefixed(const std::string& speaker, std::string_view separator, const std::string& line) {
    return speaker.empty() ? line : speaker + std::string(separator) + line;
}

}  // namespace

// --- the book ------------------------------------------------------------------------------------

SubtitleBook SubtitleBook::parse(std::string_view json, const std::string& file, std::vector<std::string>& problems) {
    SubtitleBook book;
    std::optional<Json> root = parseContentJson(json, file, problems);
    if (!root) return book;
    // The contains() test has to come before the lookup: on a JSON object that can be changed, []
    // would insert a null "lines" where there was none.
    if (!root->is_object() || !root->contains("lines") || !(*root)["lines"].is_object()) {
        problems.push_back(file + ": expected an object with a \"lines\" object of lines by clip name");
        return book;
    }
    const auto speakers = readSpeakers(*root, file, problems);
    for (const auto& [clip, entry] : (*root)["lines"].items()) {
        const std::string where = file + ": line \"" + clip + "\": ";
        std::optional<std::string> english = entry.is_object() ? textMember(entry, "english") : std::nullopt;
        std::optional<std::string> chinese = entry.is_object() ? textMember(entry, "chinese") : std::nullopt;
        std::optional<std::string> speaker = entry.is_object() ? textMember(entry, "speaker") : std::nullopt;
        if (!english || english->empty() || !chinese || !speaker) {
            problems.push_back(where + "expected an object with an \"english\" text and, if any, \"chinese\" and \"speaker\" texts");
            continue;
        }
        // Points into `speakers`, which outlives the loop; null means the line has no speaker and
        // gets no prefix.
        const Speaker* who = nullptr;
        if (!speaker->empty()) {
            auto found = speakers.find(*speaker);
            // A speaker that readSpeakers rejected is not in the map either, so one bad speaker
            // also drops, and reports, each line that names it.
            if (found == speakers.end()) {
                problems.push_back(where + "expected a speaker of \"speakers\", found \"" + *speaker + "\"");
                continue;
            }
            who = &found->second;
        }
        Line line;
        line.english = prefixed(who ? who->english : std::string(), ": ", *english);
        // Without a Chinese text the line stays wholly empty, not just a prefix, because
        // soundStarted takes an empty one as the sign to show English. A speaker without a Chinese
        // name lends the English one: "Terrorist" with "发现敌人！" gives "Terrorist：发现敌人！".
        if (!chinese->empty())
            line.chinese = prefixed(who ? (who->chinese.empty() ? who->english : who->chinese) : std::string(), "：", *chinese);
        book.m_lines[clip] = std::move(line);
    }
    return book;
}

SubtitleBook SubtitleBook::load(const std::filesystem::path& file) {
    std::error_code error;
    // The size is checked before anything is read, so an oversized file is never loaded into
    // memory. With the error code, a missing file ends in a log line and an empty book instead of
    // an exception.
    const auto bytes = std::filesystem::file_size(file, error);
    if (error) {
        Log::write(file.string() + ": cannot read the subtitles (" + error.message() + "); no line is shown");
        return {};
    }
    if (bytes > kMaxFileBytes) {
        Log::write(file.string() + ": expected subtitles of at most " + std::to_string(kMaxFileBytes) + " bytes, found " +
                   std::to_string(bytes) + "; no line is shown");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    SubtitleBook book = parse(text.str(), file.string(), problems);
    for (const std::string& problem : problems) Log::write(problem);
    return book;
}

// Null when the clip has no line. The pointer leads into the map and holds as long as the book is
// not replaced.
const SubtitleBook::Line* SubtitleBook::find(std::string_view clip) const {
    auto it = m_lines.find(clip);
    return it == m_lines.end() ? nullptr : &it->second;
}

std::size_t SubtitleBook::longestLine() const {
    std::size_t longest = 0;
    // Bytes, not characters, because that is what reserve() counts. In UTF-8 "Terrorist: Contact!"
    // takes 19 bytes and "恐怖分子：发现敌人！" 30, though it has only 10 characters.
    for (const auto& [clip, line] : m_lines) longest = std::max({longest, line.english.size(), line.chinese.size()});
    return longest;
}

// --- the line on screen --------------------------------------------------------------------------

void SubtitleLine::onCreate() {
    m_book = SubtitleBook::load(ClipLibrary::global().contentRoot() / book);
    if (Text* text = line.get()) {
        text->text.reserve(m_book.longestLine());
        // Remembered before any line is shown, as show() overwrites the text's font for Chinese
        // lines and needs this one to go back.
        m_latinFont = text->font;
    } else {
        Log::write(object().path() + ": SubtitleLine has no line to write on; no subtitle is shown");
    }
    hide();
}

void SubtitleLine::onActivate() { listen(); }

void SubtitleLine::onDeactivate() {
    stopListening();
    hide();
}

void SubtitleLine::onDestroy() { stopListening(); }

// Called on activation and again every frame, so it returns early while the mixer is the same;
// that also keeps it from registering twice. On a change it leaves the old mixer before joining
// the new one.
void SubtitleLine::listen() {
    Mixer* mixer = world().service<Mixer>();
    if (mixer == m_mixer) return;
    stopListening();
    m_mixer = mixer;
    if (m_mixer) m_mixer->addPlayListener(*this);
}

// Clearing the pointer makes a second call harmless, as when onDestroy follows onDeactivate.
void SubtitleLine::stopListening() {
    if (m_mixer) m_mixer->removePlayListener(*this);
    m_mixer = nullptr;
}

// Forgets the mixer without calling removePlayListener on it, so that neither listen() nor
// stopListening() uses the old pointer later. The next frame's listen() takes up whatever mixer
// the world then has.
void SubtitleLine::mixerGone(Mixer& mixer) {
    if (&mixer == m_mixer) m_mixer = nullptr;
}

void SubtitleLine::onFrame() {
    listen();   // a mixer installed after the scene, or another one
    // Reading the option here as well as in soundStarted is what takes away a line already on
    // screen when subtitles are switched off.
    if (m_showing && (world().time().unscaledTime() >= m_hideAt || readKey(OptionKeys::subtitles) == 0)) hide();
}

void SubtitleLine::soundStarted(const PlayRequest& request) {
    if (!request.clip || readKey(OptionKeys::subtitles) == 0) return;
    const SubtitleBook::Line* written = m_book.find(request.clip->name);
    if (!written) return;
    const bool chinese = !written->chinese.empty() && chineseScreens();
    // A 1.2 s clip keeps its line for 2.5 s with the default minimum, a 4 s clip for 4 s.
    show(chinese ? written->chinese : written->english, chinese,
         std::max(request.clip->duration(), static_cast<double>(minSeconds)));
}

// Without a text or an object to show it returns before m_showing is set, so remaining() stays 0.
// A call while a line is up replaces the text and starts the time afresh; nothing is queued.
void SubtitleLine::show(const std::string& text, bool chinese, double seconds) {
    Text* target = line.get();
    SceneObject* shownObj = shownObject();
    if (!target || !shownObj) return;
    const std::string& font = chinese ? chineseFont : m_latinFont;
    if (target->font != font) target->font = font;
    target->text = text;
    m_hideAt = world().time().unscaledTime() + seconds;
    m_showing = true;
    if (!shownObj->active()) shownObj->setActive(true);
}

void SubtitleLine::hide() {
    m_showing = false;
    if (SceneObject* shownObj = shownObject(); shownObj && shownObj->active()) shownObj->setActive(false);
}

// The object to switch on and off: `shown` if set, else the text's own, or null when there is
// neither.
SceneObject* SubtitleLine::shownObject() const {
    if (SceneObject* own = shown.get()) return own;
    Text* text = line.get();
    return text ? &text->object() : nullptr;
}

float SubtitleLine::remaining() const {
    // The deadline can pass before onFrame hides the line, hence the floor: with m_hideAt at 12.5,
    // time 11.0 gives 1.5 and time 12.6 gives 0, not -0.1.
    return m_showing ? static_cast<float>(std::max(0.0, m_hideAt - world().time().unscaledTime())) : 0.0f;
}

void SubtitleLine::describe(TypeBuilder<SubtitleLine>& type) {
    type.named("SubtitleLine")
        .field("line", &SubtitleLine::line)
        .field("shown", &SubtitleLine::shown)
        .field("book", &SubtitleLine::book)
        .field("minSeconds", &SubtitleLine::minSeconds)
        .field("chineseFont", &SubtitleLine::chineseFont)
        .method("remaining", &SubtitleLine::remaining);
}

}  // namespace zandor
