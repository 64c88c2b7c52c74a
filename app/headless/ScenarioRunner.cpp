/*
 * Runs a parsed scenario against a live game and reports which expectations held. Commands go one
 * by one through a dispatcher that steps frames, feeds input, calls game methods or writes fields,
 * preferences and the clock. Checks build an Outcome, a verdict plus the text of what was found,
 * and values reach one comparison routine through accessors resolved afresh at that moment. The
 * frame time, the script's name and the passed and failed counts are shared by the commands, so a
 * frame time set by one line governs those after it. A failed command does not stop the script.
 */
#include "app/headless/ScenarioRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <ostream>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {

// Absolute, not relative, and used for numbers as well as for each component of a vector. It
// absorbs float rounding: 0.1 stored as a float widens to about 0.100000001, which still equals
// the 0.1 of a script.
constexpr double kFloatTolerance = 1e-4;

// Exact comparison, for integers and strings. Strings order character by character, so "10" is
// less than "9".
template <class T>
bool ordered(const T& a, CompareOp op, const T& b) {
    switch (op) {
        case CompareOp::Equal: return a == b;
        case CompareOp::NotEqual: return a != b;
        case CompareOp::Less: return a < b;
        case CompareOp::LessOrEqual: return a <= b;
        case CompareOp::Greater: return a > b;
        case CompareOp::GreaterOrEqual: return a >= b;
    }
    return false;
}

// Closeness is settled first and counts as equality for every operator, so the six stay
// consistent: 1.00005 against 1 is Equal, LessOrEqual and GreaterOrEqual, but not Greater. NaN is
// close to nothing, so with it only NotEqual holds.
bool compareNumbers(double a, CompareOp op, double b) {
    bool close = std::fabs(a - b) <= kFloatTolerance;
    switch (op) {
        case CompareOp::Equal: return close;
        case CompareOp::NotEqual: return !close;
        case CompareOp::LessOrEqual: return a < b || close;
        case CompareOp::GreaterOrEqual: return a > b || close;
        case CompareOp::Less: return a < b && !close;
        case CompareOp::Greater: return a > b && !close;
    }
    return false;
}

bool isEquality(CompareOp op) { return op == CompareOp::Equal || op == CompareOp::NotEqual; }

}  // namespace

// Sets `problem` only when the two kinds cannot be compared with this operator, and then returns
// false for NotEqual too: a string checked with != against a number fails instead of passing by
// accident.
bool compareValues(const Value& found, CompareOp op, const Value& expected, std::string& problem) {
    using K = Value::Kind;
    K f = found.kind(), e = expected.kind();
    // Two integers stay integers, because a double cannot tell all neighbours apart above 2^53. An
    // integer paired with a float goes to the tolerant comparison below.
    if (f == K::Int && e == K::Int) return ordered(*found.asInt(), op, *expected.asInt());
    if ((f == K::Int || f == K::Float) && (e == K::Int || e == K::Float))
        return compareNumbers(*found.asFloat(), op, *expected.asFloat());
    if (f == K::String && e == K::String) return ordered(*found.asString(), op, *expected.asString());
    // Bools, vectors and references have no order here, so <, <=, > and >= on them drop through to
    // the "cannot order" message.
    if (isEquality(op)) {
        bool equal;
        if (f == K::Bool && e == K::Bool) {
            equal = *found.asBool() == *expected.asBool();
        } else if (f == K::Vec3 && e == K::Vec3) {
            Vec3 a = *found.asVec3(), b = *expected.asVec3();
            equal = std::fabs(a.x - b.x) <= kFloatTolerance && std::fabs(a.y - b.y) <= kFloatTolerance &&
                    std::fabs(a.z - b.z) <= kFloatTolerance;
        } else if ((f == K::Ref || f == K::Null) && e == K::Null) {
            // A reference whose handle no longer resolves counts as null, just like a plain null
            // value.
            equal = !resolveHandle(found.asRef().value_or(HandleId{}));
        } else if (f == K::Ref && e == K::String) {
            Tracked* target = resolveHandle(*found.asRef());
            // References are compared with text through their description. One that resolves to
            // nothing equals no text, so != holds for it.
            equal = target && describeTracked(*target) == *expected.asString();
        } else {
            problem = std::string("cannot compare ") + Value::kindName(f) + " with " + Value::kindName(e);
            return false;
        }
        return op == CompareOp::Equal ? equal : !equal;
    }
    problem = std::string("cannot order ") + Value::kindName(f) + " against " + Value::kindName(e);
    return false;
}

ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out) : m_game(game), m_out(out) {}

// Returns 0 when nothing failed and 1 otherwise, in the manner of a process exit code. Parse
// errors are printed and counted as failures.
int ScenarioRunner::run(const Scenario& scenario) {
    m_file = scenario.file;
    for (const std::string& error : scenario.errors) m_out << error << "\n";
    if (!scenario.errors.empty()) {
        // A script that does not parse is not run: its later lines may depend on the broken one.
        m_failed = static_cast<int>(scenario.errors.size());
    } else {
        for (const ScenarioCommand& command : scenario.commands) execute(command);
    }
    // Only expect and until add to the passed count; other commands show up only when they fail. A
    // script of three loads and one expect that holds reports "1 passed, 0 failed".
    m_out << m_passed << " passed, " << m_failed << " failed\n";
    m_out.flush();
    return m_failed == 0 ? 0 : 1;
}

// Counts the failure and prints it as FILE:LINE: message, the form parse errors have too. It does
// not unwind, so the caller must return by itself.
void ScenarioRunner::fail(const ScenarioCommand& command, const std::string& message) {
    ++m_failed;
    m_out << m_file << ":" << command.line << ": " << message << "\n";
}

void ScenarioRunner::execute(const ScenarioCommand& c) {
    using K = ScenarioCommand::Kind;
    World& world = m_game.world();
    switch (c.kind) {
        case K::Seed: Random::seed(static_cast<std::uint64_t>(c.number)); break;
        // Also the divisor in framesFor, so it must not be zero when an advance or until follows.
        case K::FrameTime: m_frameTime = c.number; break;
        case K::Load: load(c); break;
        case K::Frames: runFrames(static_cast<long long>(c.number)); break;
        case K::Advance: runFor(c); break;
        case K::Until: runUntil(c); break;
        case K::TimeScale: world.time().setTimeScale(static_cast<float>(c.number)); break;
        case K::PrefSet: setPreference(c); break;
        // Game code run between frames holds the world's guard: a load or a destruction it asks
        // for waits until it has returned.
        case K::Call: {
            World::Guard guard(world);
            call(c);
        } break;
        case K::Set: {
            World::Guard guard(world);
            set(c);
        } break;
        case K::Expect: expect(c); break;
        case K::LogClear: Log::clear(); break;
        case K::Tap:
        case K::Press:
        case K::Release: {
            World::Guard guard(world);
            pointer(c);
        } break;
        case K::Touch: touch(c); break;
        // The value must hold a bool, since the optional is dereferenced unchecked.
        case K::Key: m_game.input().setKey(c.text, *c.value.asBool()); break;
        case K::Date: setDate(c); break;
        case K::HostAnswer:
        case K::HostSend:
        case K::HostClear: hostCommand(c); break;
    }
}

void ScenarioRunner::runFrames(long long count) {
    for (long long i = 0; i < count; ++i) m_game.step(m_frameTime);
}

// Rounds up: 1 s at 0.3 s a frame is 3.33, so 4 frames run and 1.2 s pass. When the count is over
// the limit, the failure is recorded here and nullopt tells the caller just to stop.
std::optional<long long> ScenarioRunner::framesFor(const ScenarioCommand& c, double seconds) {
    // Whole frames that add up to at least `seconds`; the small tolerance keeps 1.0 / (1/60)
    // at 60 frames instead of 61. Counted in double first: a huge count does not fit an integer.
    double frames = std::ceil(seconds / m_frameTime - 1e-9);
    // The limit is checked before the cast, because converting a double that does not fit an
    // integer is undefined. Negative counts become 0.
    if (frames <= static_cast<double>(ScenarioCommand::kMaxFrames)) return static_cast<long long>(std::max(frames, 0.0));
    char text[160];
    std::snprintf(text, sizeof text, "%g s at %g s a frame is %g frames; a command runs at most %lld", seconds,
                  m_frameTime, frames, ScenarioCommand::kMaxFrames);
    fail(c, text);
    return std::nullopt;
}

void ScenarioRunner::runFor(const ScenarioCommand& c) {
    if (auto frames = framesFor(c, c.number)) runFrames(*frames);
}

// Checks once before stepping, then after each frame, so a condition that already holds costs no
// frame and a limit of 0 is a single check. With 5 s at 1/60 s a frame, at most 300 frames and 301
// checks run. An expectation on a method's result calls that method at every check. However many
// checks it takes, the command counts as one pass or one failure.
void ScenarioRunner::runUntil(const ScenarioCommand& c) {
    std::optional<long long> limit = framesFor(c, c.number);
    if (!limit) return;
    Outcome outcome = evaluate(c.expectation);
    for (long long frame = 0; !outcome.held && frame < *limit; ++frame) {
        m_game.step(m_frameTime);
        outcome = evaluate(c.expectation);
    }
    if (outcome.held) {
        ++m_passed;
        return;
    }
    // %g prints 5 as "5", where std::to_string would give "5.000000".
    char limitText[32];
    std::snprintf(limitText, sizeof limitText, "%g", c.number);
    fail(c, "expected " + c.expectation.source + " within " + limitText + " s, found " + outcome.found);
}

// Judges the state as it is now, without stepping a frame.
void ScenarioRunner::expect(const ScenarioCommand& c) {
    Outcome outcome = evaluate(c.expectation);
    if (outcome.held)
        ++m_passed;
    else
        fail(c, "expected " + c.expectation.source + ", found " + outcome.found);
}

// Looks the name up first, so that a misspelt scene is answered with the list of known ones, apart
// from a listed scene that fails to load. The dispatcher holds no guard here, as a guard would
// make the load wait.
void ScenarioRunner::load(const ScenarioCommand& c) {
    World& world = m_game.world();
    const SceneEntry* entry = world.scenes().find(c.text);
    if (!entry) {
        fail(c, "no scene '" + c.text + "' in the scene list (" + world.scenes().describe() + ")");
        return;
    }
    if (!world.loadScene(c.text)) fail(c, "scene " + entry->name + " could not be loaded (see the log)");
}

// The UI methods return an empty string on success and otherwise the reason, which becomes part of
// the failure message.
void ScenarioRunner::pointer(const ScenarioCommand& c) {
    SceneObject* element = m_game.world().objectAtPath(c.text);
    if (!element) {
        fail(c, "no object at " + c.text);
        return;
    }
    UiEvents& ui = m_game.ui();
    using K = ScenarioCommand::Kind;
    std::string problem = c.kind == K::Tap ? ui.tap(*element) : c.kind == K::Press ? ui.press(*element) : ui.release(*element);
    if (!problem.empty()) fail(c, "cannot " + std::string(c.kind == K::Tap ? "tap " : c.kind == K::Press ? "press " : "release ") + c.text + ": " + problem);
}

// Only x and y of the vector are used. Any text other than "down" or "move" lifts the finger.
void ScenarioRunner::touch(const ScenarioCommand& c) {
    Vec3 at = *c.value.asVec3();
    Input& input = m_game.input();
    if (c.text == "down")
        input.touchDown(c.finger, {at.x, at.y});
    else if (c.text == "move")
        input.touchMove(c.finger, {at.x, at.y});
    else
        input.touchUp(c.finger, {at.x, at.y});
}

// The value must already fit the preference type, as each optional is dereferenced unchecked. Any
// type other than int or float is stored as a string.
void ScenarioRunner::setPreference(const ScenarioCommand& c) {
    Preferences& store = preferences();
    if (c.prefType == "int")
        store.setInt(c.text, *c.value.asInt32());
    else if (c.prefType == "float")
        store.setFloat(c.text, *c.value.asFiniteFloat());
    else
        store.setString(c.text, *c.value.asString());
}

// Finds the starting object or component, then follows the field and index steps. On failure the
// returned Place tests false and `error` says why. An accessor without steps yields the component
// or object itself, which is what methodOwner works from.
Place ScenarioRunner::resolve(const Accessor& accessor, std::string& error) {
    World& world = m_game.world();
    Place place;
    const TypeDesc* type = nullptr;
    // The type may be empty only for a path accessor; the byType branch below dereferences `type`
    // without a check.
    if (!accessor.type.empty()) {
        type = TypeRegistry::global().findComponent(accessor.type);
        if (!type) {
            error = "no component type " + accessor.type;
            return {};
        }
    }
    if (accessor.byType) {
        // Only the first step can be static on the named type, and it is checked before looking
        // for an instance, so a static field can be read even when no component of that type is
        // live.
        const FieldDesc* first = accessor.steps.empty() ? nullptr : type->findField(accessor.steps[0].field);
        if (first && first->isStatic) {
            place = Place(nullptr, type);   // a static field needs no instance
        } else if (Component* component = world.findIncludingInactive(*type)) {
            place = Place::ofTracked(*component);
        } else {
            error = "no live " + accessor.type;
            return {};
        }
    } else {
        SceneObject* object = world.objectAtPath(accessor.path);
        if (!object) {
            error = "no object at " + accessor.path;
            return {};
        }
        // A path without a type means the scene object itself.
        if (!type) {
            place = Place::ofTracked(*object);
        } else if (Component* component = object->findComponent(*type)) {
            place = Place::ofTracked(*component);
        } else {
            error = accessor.path + " has no " + accessor.type;
            return {};
        }
    }
    // "@Type.field[2].sub" takes three steps: member, element, member. The loop ends at the first
    // step that gives no place, which keeps that step's error.
    for (std::size_t i = 0; i < accessor.steps.size() && place; ++i) {
        const Accessor::Step& step = accessor.steps[i];
        place = step.index ? place.element(*step.index, error) : place.member(step.field, error);
    }
    return place;
}

// `shown` replaces the printed value when the caller has something clearer to say; empty means the
// value's own text. A kind mismatch is appended in brackets.
ScenarioRunner::Outcome ScenarioRunner::compare(const Value& found, const Expectation& e, std::string shown) {
    if (shown.empty()) shown = found.toString();
    std::string problem;
    bool held = compareValues(found, e.op, e.value, problem);
    return {held, problem.empty() ? shown : shown + " (" + problem + ")"};
}

// Touches neither counter, so runUntil can call it every frame and leave the counting to the end.
ScenarioRunner::Outcome ScenarioRunner::evaluate(const Expectation& e) {
    World& world = m_game.world();
    switch (e.kind) {
        case Expectation::Kind::Field: return evaluateField(e);
        case Expectation::Kind::Pref: return evaluatePreference(e);
        case Expectation::Kind::Result: return evaluateResult(e);
        case Expectation::Kind::PrefMissing:
            return preferences().hasKey(e.text) ? Outcome{false, "the key is there"} : Outcome{true, ""};
        case Expectation::Kind::PrefExists:
            return preferences().hasKey(e.text) ? Outcome{true, ""} : Outcome{false, "the key is missing"};
        // A missing object fails whatever the operator, so it does not pass as inactive.
        case Expectation::Kind::Active: {
            SceneObject* object = world.objectAtPath(e.text);
            if (!object) return {false, "no object at " + e.text};
            return compare(Value(object->activeInTree()), e);
        }
        case Expectation::Kind::Scene: {
            const std::string& name = world.activeSceneName();
            return {name == e.text, name.empty() ? "no scene" : name};
        }
        case Expectation::Kind::Count: {
            const TypeDesc* type = TypeRegistry::global().findComponent(e.text);
            // An unknown type is a failure rather than a count of 0; otherwise a misspelt name
            // would satisfy "== 0".
            if (!type) return {false, "no component type " + e.text};
            return compare(Value(static_cast<long long>(world.countIncludingInactive(*type))), e);
        }
        case Expectation::Kind::TimeScale: return compare(Value(world.time().timeScale()), e);
        case Expectation::Kind::FixedStep: return compare(Value(world.time().fixedDeltaTime()), e);
        case Expectation::Kind::Log:
            return Log::contains(e.text) ? Outcome{true, ""} : Outcome{false, "no such line in the log"};
        // Matches any part of a line and reports the first offending one.
        case Expectation::Kind::NoLog: {
            for (const std::string& line : Log::lines())
                if (line.find(e.text) != std::string::npos) return {false, "\"" + line + "\""};
            return {true, ""};
        }
        case Expectation::Kind::Host: return evaluateHost(e);
    }
    return {false, "?"};
}

void ScenarioRunner::hostCommand(const ScenarioCommand& c) {
    RecordingHost* host = m_game.recordingHost();
    if (!host) {
        fail(c, "the game's host does not take scripted commands: it is not a recording host");
        return;
    }
    using K = ScenarioCommand::Kind;
    if (c.kind == K::HostAnswer) {
        host->answer(c.text, c.value.asInt32());
    } else if (c.kind == K::HostSend) {
        std::optional<std::string> text;
        // Without an argument the text stays nullopt, which is distinct from sending an empty
        // string. Only the first argument is used.
        if (!c.args.empty()) text = c.args.front().asString();
        host->send({c.text, std::move(text)});
    } else {
        host->clearCalls();
    }
}

namespace {

// An empty optional equals no value, so an expected argument of another kind is simply no match.
bool sameArgument(const HostArgument& made, const Value& expected) {
    if (const auto* number = std::get_if<std::int32_t>(&made)) return expected.asInt() == *number;
    return expected.asString() == std::get<std::string>(made);
}

// No expected arguments means any call of the method matches. Otherwise the number of arguments
// must agree too, as this form of std::equal checks both lengths.
bool callMatches(const RecordingHost::Call& call, const Expectation& e) {
    if (call.method != e.text) return false;
    if (e.args.empty()) return true;
    return std::equal(call.arguments.begin(), call.arguments.end(), e.args.begin(), e.args.end(), sameArgument);
}

}  // namespace

// Compares the number of matching recorded calls with the expected value. Without a recording host
// it fails even when 0 calls are expected.
ScenarioRunner::Outcome ScenarioRunner::evaluateHost(const Expectation& e) {
    RecordingHost* host = m_game.recordingHost();
    if (!host) return {false, "no recording host"};
    long long matching = std::count_if(host->calls().begin(), host->calls().end(),
                                       [&](const RecordingHost::Call& call) { return callMatches(call, e); });
    Outcome outcome = compare(Value(matching), e, std::to_string(matching) + (matching == 1 ? " matching call" : " matching calls"));
    if (outcome.held) return outcome;
    // What the host was asked instead, so a wrong argument shows at once.
    std::string made;
    for (const RecordingHost::Call& call : host->calls())
        if (call.method == e.text) made += (made.empty() ? "" : ", ") + RecordingHost::describe(call);
    if (!made.empty()) outcome.found += " (" + made + ")";
    return outcome;
}

ScenarioRunner::Outcome ScenarioRunner::evaluateField(const Expectation& e) {
    std::string error;
    Place place = resolve(e.accessor, error);
    if (!place) return {false, error};
    Value found = place.read();
    // A null read from a reference or an Any is a real value and is compared. From any other type
    // it means the place holds something composite, which gets its own message.
    if (found.isNull() && place.type().kind != TypeKind::Ref && place.type().kind != TypeKind::Any)
        return {false, "a " + place.type().name + ", which is not a single value"};
    return compare(found, e);
}

// A missing key does not fail by itself: what the store returns for it is compared, and the text
// mentions the missing key.
ScenarioRunner::Outcome ScenarioRunner::evaluatePreference(const Expectation& e) {
    Preferences& store = preferences();
    Value found = e.prefType == "int"     ? Value(store.getInt(e.text))
                  : e.prefType == "float" ? Value(store.getFloat(e.text))
                                          : Value(store.getString(e.text));
    return compare(found, e, store.hasKey(e.text) ? "" : found.toString() + " (the key is missing)");
}

// The accessor should end at a component, with no field steps, because the address is cast to
// Tracked unchecked. The dynamic_cast then turns away scene objects.
Component* ScenarioRunner::methodOwner(const Accessor& accessor, const std::string& method, std::string& error) {
    Place place = resolve(accessor, error);
    if (!place) return nullptr;
    auto* component = dynamic_cast<Component*>(static_cast<Tracked*>(place.address()));
    if (!component || !component->reflectedType().findMethod(method)) {
        error = accessor.type + " has no such method";
        return nullptr;
    }
    return component;
}

// Overwrites the placeholders in `args`, so each read.index must lie within it. A failure may
// leave some already replaced, hence callers pass a copy. Messages count arguments from 1.
bool ScenarioRunner::readArguments(std::vector<Value>& args, const std::vector<ReadArgument>& reads, std::string& error) {
    for (const ReadArgument& read : reads) {
        Place place = resolve(read.field, error);
        if (!place) {
            error = "argument " + std::to_string(read.index + 1) + ": " + error;
            return false;
        }
        Value value = place.read();
        if (value.isNull() && place.type().kind != TypeKind::Ref && place.type().kind != TypeKind::Any) {
            error = "argument " + std::to_string(read.index + 1) + ": " + read.field.text + " is a " + place.type().name +
                    ", which is not a single value";
            return false;
        }
        args[read.index] = std::move(value);
    }
    return true;
}

void ScenarioRunner::call(const ScenarioCommand& c) {
    std::string error;
    Component* component = methodOwner(c.accessor, c.text, error);
    std::vector<Value> args = c.args;
    // Clearing the pointer sends a bad argument down the same failure path as a missing method.
    if (component && !readArguments(args, c.readArgs, error)) component = nullptr;
    if (!component) {
        fail(c, "cannot call " + c.text + ": " + error);
        return;
    }
    if (!callMethod(*component, c.text, args)) fail(c, "the call of " + c.text + " failed (see the log)");
}

// Arguments are copied and read anew at each evaluation, so under until they follow the fields
// from frame to frame.
ScenarioRunner::Outcome ScenarioRunner::evaluateResult(const Expectation& e) {
    std::string error;
    Component* component = methodOwner(e.accessor, e.text, error);
    if (!component) return {false, error};
    std::vector<Value> args = e.args;
    if (!readArguments(args, e.readArgs, error)) return {false, error};
    Value result;
    // The dispatcher takes no guard for expect and until, so it is taken here. It lasts through
    // the comparison, so an object the method asked to destroy is still there when its result is
    // compared.
    World::Guard guard(component->world());
    if (!callMethod(*component, e.text, args, &result)) return {false, "the call failed (see the log)"};
    return compare(result, e);
}

void ScenarioRunner::setDate(const ScenarioCommand& c) {
    // Noon of that day on the local clock, so a change of summer time cannot move the day.
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: 1 March 2024 becomes 124, 2, 1.
    local.tm_year = c.date[0] - 1900;
    local.tm_mon = c.date[1] - 1;
    local.tm_mday = c.date[2];
    local.tm_hour = 12;
    // -1 lets mktime work out whether summer time applies on that day.
    local.tm_isdst = -1;
    std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) {
        fail(c, "the date " + c.text + " has no time on this system's clock");
        return;
    }
    auto fixed = std::chrono::system_clock::from_time_t(moment);
    // The clock stands still: it returns this same moment however many frames run, until another
    // date is set.
    m_game.device().setClock([fixed] { return fixed; });
}

// Failing to find the place and failing to write it share one message; write returns an empty
// string on success.
void ScenarioRunner::set(const ScenarioCommand& c) {
    std::string error;
    Place place = resolve(c.accessor, error);
    if (place) error = place.write(c.value);
    if (!error.empty()) fail(c, "cannot set " + c.accessor.text + ": " + error);
}

}  // namespace zandor
