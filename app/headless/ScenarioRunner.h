#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless/Scenario.h"

namespace zandor {

class Component;
class Game;
class Place;

// Runs a parsed scenario against a game, frame by frame. Prints one line per failed expectation
// ("FILE:LINE: expected ..., found ...") and, at the end, "N passed, N failed".
class ScenarioRunner {
public:
    ScenarioRunner(Game& game, std::ostream& out);

    // The exit status: 0 when every expectation held and every command ran.
    int run(const Scenario& scenario);

    int passed() const { return m_passed; }
    int failed() const { return m_failed; }

private:
    struct Outcome {
        bool held = false;
        std::string found;
    };

    void execute(const ScenarioCommand& command);
    void runFrames(long long count);
    // The frames that cover `seconds` at the frame time; none (a failure of the command) when
    // they are more than one command may run.
    std::optional<long long> framesFor(const ScenarioCommand& command, double seconds);
    void runFor(const ScenarioCommand& command);
    void runUntil(const ScenarioCommand& command);
    void expect(const ScenarioCommand& command);
    void call(const ScenarioCommand& command);
    void set(const ScenarioCommand& command);
    void setPreference(const ScenarioCommand& command);
    void load(const ScenarioCommand& command);
    void pointer(const ScenarioCommand& command);
    void touch(const ScenarioCommand& command);
    void setDate(const ScenarioCommand& command);
    void hostCommand(const ScenarioCommand& command);
    // The component whose method an accessor names; none, with the reason, when there is none.
    // The arguments with the fields they read filled in; false with the reason when one cannot be read.
    bool readArguments(std::vector<Value>& args, const std::vector<ReadArgument>& reads, std::string& error);
    Component* methodOwner(const Accessor& accessor, const std::string& method, std::string& error);

    // `shown` is how the found value is described; empty: as it reads.
    static Outcome compare(const Value& found, const Expectation& e, std::string shown = {});
    Outcome evaluate(const Expectation& e);
    Outcome evaluateField(const Expectation& e);
    Outcome evaluatePreference(const Expectation& e);
    Outcome evaluateResult(const Expectation& e);
    Outcome evaluateHost(const Expectation& e);
    // Resolves an accessor to a place; on failure returns an empty place and says why.
    Place resolve(const Accessor& accessor, std::string& error);

    void fail(const ScenarioCommand& command, const std::string& message);

    Game& m_game;
    std::ostream& m_out;
    std::string m_file;
    double m_frameTime = 1.0 / 60;
    int m_passed = 0;
    int m_failed = 0;
};

// "found" and "expected" compared the way scripts mean it: numbers as numbers (floats within
// 1e-4), texts as texts, references by their object path.
bool compareValues(const Value& found, CompareOp op, const Value& expected, std::string& problem);

}  // namespace zandor
