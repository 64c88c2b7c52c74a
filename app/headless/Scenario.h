#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace zandor {

// A scenario script, parsed. The language, line by line (see the README for the whole list):
//   load MainMenu
//   call @GameplayController.LevelCompleted
//   expect pref int "TotalCash" == 115
//   until @GameManager.gameState == 3 within 5

// Where a value is read or written: "@Type.field[2].sub" (the first live component of the type,
// inactive objects included) or "/Root/Child:Type.field", or "/Root/Child" for the object itself.
struct Accessor {
    struct Step {
        std::string field;               // empty for an array index
        std::optional<std::size_t> index;
    };
    std::string text;
    bool byType = false;
    std::string type;    // empty: the object at `path` itself
    std::string path;
    std::vector<Step> steps;
};

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
const char* toString(CompareOp op);

// An argument of a call that is read from a field when its line runs: args[index] is a
// placeholder until then.
struct ReadArgument {
    std::size_t index = 0;
    Accessor field;
};

struct Expectation {
    enum class Kind { Field, Result, Pref, PrefMissing, PrefExists, Active, Scene, Count, TimeScale, FixedStep, Log, NoLog, Host };
    Kind kind = Kind::Field;
    Accessor accessor;          // Field; Result: the component whose method is called
    std::vector<Value> args;    // Result
    std::vector<ReadArgument> readArgs;   // Result: the arguments read from fields
    CompareOp op = CompareOp::Equal;
    Value value;                // what is compared with
    std::string prefType;       // Pref: int, float or string
    std::string text;           // the key, path, scene, type, log text, method or host method
    std::string source;         // the expectation as written, for messages
};

struct ScenarioCommand {
    enum class Kind {
        Seed, FrameTime, Load, Frames, Advance, Until, TimeScale, PrefSet, Call, Set, Expect, LogClear,
        Tap, Press, Release, Touch, Key, Date, HostAnswer, HostSend, HostClear,
    };
    // The most frames one command may run: 46 hours of play at 60 frames a second.
    static constexpr long long kMaxFrames = 10'000'000;
    Kind kind = Kind::Frames;
    int line = 0;
    double number = 0;          // seed, frametime, frames, advance, timescale, until's limit (seconds)
    std::string text;           // scene, pref key, method, UI path, key name, host method or message
    std::string prefType;
    Accessor accessor;          // call, set
    std::vector<Value> args;    // call, host send
    std::vector<ReadArgument> readArgs;   // call: the arguments read from fields
    Value value;                // set, pref set, host answer; touch: (x, y, 0) in pixels; key: held
    std::array<int, 3> date{};  // date: year, month (1..12), day (1..31)
    int finger = 0;             // touch
    Expectation expectation;    // expect, until
};

struct Scenario {
    std::string file;
    std::vector<ScenarioCommand> commands;
    std::vector<std::string> errors;   // "FILE:LINE: what is wrong"
};

Scenario parseScenario(std::string_view text, const std::string& file);

// A literal of the language: 12, -2.5, true, false, null, "text" or (x, y, z).
std::optional<Value> parseLiteral(std::string_view token, bool quoted);

}  // namespace zandor
