#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace zandor {

class SceneObject;
class Text;

// The written lines of the spoken clips, by clip name ("voices/alert_1"), each already prefixed
// with who speaks ("Terrorist: Contact!"). Read from resources/voices/subtitles.json:
//
//   {"speakers": {"terrorist": {"english": "Terrorist", "chinese": "恐怖分子"}},
//    "lines": {"voices/alert_1": {"speaker": "terrorist", "english": "Contact!", "chinese": "发现敌人！"}}}
//
// "speaker" and "chinese" may be left out. A clip without a line shows nothing.
class SubtitleBook {
public:
    struct Line {
        std::string english;
        std::string chinese;   // empty: the English line is shown in every market
    };

    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // What the text holds; every entry that is not as described is left out with a line in
    // `problems` naming `file`, the entry and what was expected. Text that is no JSON object, or
    // has no "lines" object, gives an empty book.
    static SubtitleBook parse(std::string_view json, const std::string& file, std::vector<std::string>& problems);
    // The book of a file, every problem logged; a missing or oversized file gives an empty book.
    static SubtitleBook load(const std::filesystem::path& file);

    const Line* find(std::string_view clip) const;
    std::size_t size() const { return m_lines.size(); }
    std::size_t longestLine() const;   // in bytes, of either language

private:
    std::map<std::string, Line, std::less<>> m_lines;
};

// The subtitle line of a canvas: while "opt.subtitles" is on, a clip of the book started on the
// world's mixer shows its line on `line` (its object shown) for the clip's length, at least
// `minSeconds` of unscaled time, the latest line replacing the one before. In the domestic market
// the Chinese line is shown, in `chineseFont`. Switching subtitles off hides a line at once.
//
// Showing a line copies it into a text whose room was made for the longest line on creation, so
// play allocates nothing.
class SubtitleLine final : public Component, private PlayListener {
public:
    Ref<Text> line;
    Ref<SceneObject> shown;            // shown with a line, hidden without; the text's object if empty
    std::string book = "resources/voices/subtitles.json";   // under the sound clips' content root
    float minSeconds = 2.5f;
    std::string chineseFont = "Chinese";

    // Seconds of unscaled time the line on screen has left; 0 when none is shown.
    float remaining() const;

    static void describe(TypeBuilder<SubtitleLine>& type);

protected:
    void onCreate() override;
    void onActivate() override;
    void onFrame() override;
    void onDeactivate() override;
    void onDestroy() override;

private:
    void soundStarted(const PlayRequest& request) override;
    void mixerGone(Mixer& mixer) override;
    void listen();
    void stopListening();
    void show(const std::string& text, bool chinese, double seconds);
    void hide();
    SceneObject* shownObject() const;

    SubtitleBook m_book;
    Mixer* m_mixer = nullptr;   // the mixer listened to
    double m_hideAt = 0;
    bool m_showing = false;
    std::string m_latinFont;    // the text's own font, for English lines
};

}  // namespace zandor
