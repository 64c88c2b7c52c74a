/*
 * Turns the JSON text of an animator graph into an AnimatorGraph whose names are already resolved
 * to indices, and keeps loaded graphs in a cache shared by path. load() finds the file and calls
 * parse(), which hands the JSON tree to a GraphReader; the reader fills the graph and a list of
 * problem lines, which load() then logs. Reading runs in a fixed order, since conditions look up
 * parameters and transitions look up states. A bad part is reported and dropped or given a
 * default, and the read fails as a whole only when the root is no object or no state can be read.
 */
#include "platform/anim/AnimatorGraph.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/ContentJson.h"
#include "platform/data/Resources.h"

namespace zandor {

using Json = nlohmann::json;

// These are the same words readParameters accepts as "type", so a message names a type the way the
// content spells it. A new enumerator needs a case here and a branch there.
const char* animatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators; it gives callers that build a std::string
    // from the result a valid pointer.
    return "?";
}

// A linear scan with an exact, case-sensitive match; the first hit wins. The index is what
// transitions and defaultState store, so the order of states must not change once those are filled
// in.
int AnimatorGraph::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like findState; conditions store this index, so parameters must keep their order too.
int AnimatorGraph::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Serves one read of one graph. It holds references to the graph and the problem list, and
// pointers into the JSON tree, so all three must outlive the call to read().
class GraphReader {
public:
    GraphReader(AnimatorGraph& graph, std::vector<std::string>& problems) : m_graph(graph), m_problems(problems) {}

    // Returns false only when the graph is unusable. Problems in single entries are added to the
    // list and still end in true, so a caller has to look at both the result and the problems.
    bool read(const Json& root) {
        if (!root.is_object()) return fail("", "expected an object with \"states\"");
        checkKeys(root, "", {"parameters", "defaultState", "states", "anyState"});
        readParameters(root);
        // Indexing a const Json with a key it lacks is undefined in nlohmann::json, which is why
        // contains() is asked first here and in the helpers below.
        const Json* states = root.contains("states") ? &root["states"] : nullptr;
        if (!states || !states->is_array() || states->empty())
            return fail("states", "expected a list of at least one state");
        // Messages use the position in the file, not in the graph. If states[0] is dropped, the
        // state from states[1] gets graph index 0 but is still reported as "states[1]".
        for (std::size_t i = 0; i < states->size(); ++i) readState((*states)[i], "states[" + std::to_string(i) + "]");
        // Past this point states has at least one entry, which readDefaultState relies on when it
        // calls front().
        if (m_graph.states.empty()) return fail("states", "no state could be read");
        // Transitions name states, so they are read once every state is known.
        for (std::size_t i = 0; i < m_stateJson.size(); ++i)
            if (m_stateJson[i].first->contains("transitions"))
                m_graph.states[i].transitions =
                    readTransitions((*m_stateJson[i].first)["transitions"], m_stateJson[i].second + ".transitions", false);
        // The true marks these as transitions from any state, for which readTransition refuses an
        // exit time.
        if (root.contains("anyState")) m_graph.anyState = readTransitions(root["anyState"], "anyState", true);
        readDefaultState(root);
        return true;
    }

private:
    // Always false, so a reader can report a problem and give up in a single return statement.
    bool fail(const std::string& where, const std::string& message) {
        problem(where, message);
        return false;
    }

    // Builds "source: place: message", for example "animators/a.json: states[2].length: must be
    // more than 0 seconds; 1 is used". With an empty place, that part and its colon are left out.
    void problem(const std::string& where, const std::string& message) {
        m_problems.push_back(m_graph.source + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    // Unknown keys never drop an entry. A misspelt "lenght" gives a message here while the state
    // keeps its default length of 1, so every key a reader understands has to be in its list or it
    // is reported as ignored.
    void checkKeys(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                problem(where, "unknown key \"" + key + "\"; ignored");
        }
    }

    // Returns true only when a number was stored. A missing key is silent, a value of the wrong
    // kind is reported, and in both cases out keeps what it held, so callers preset it with the
    // default.
    bool readNumber(const Json& object, const char* key, const std::string& where, float& out) {
        if (!object.contains(key)) return false;
        const Json& value = object[key];
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            problem(where + "." + key, "expected a number, found " + value.dump());
            return false;
        }
        out = value.get<float>();
        return true;
    }

    // Follows the same contract as readNumber. Only JSON true and false pass; 0, 1 and "true" are
    // reported.
    bool readBool(const Json& object, const char* key, const std::string& where, bool& out) {
        if (!object.contains(key)) return false;
        const Json& value = object[key];
        if (!value.is_boolean()) {
            problem(where + "." + key, "expected true or false, found " + value.dump());
            return false;
        }
        out = value.get<bool>();
        return true;
    }

    // Parameters are optional. An entry that is left out takes no index, so the indices of later
    // ones follow the accepted entries and not the positions in the file.
    void readParameters(const Json& root) {
        if (!root.contains("parameters")) return;
        const Json& list = root["parameters"];
        if (!list.is_array()) {
            problem("parameters", "expected a list");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "parameters[" + std::to_string(i) + "]";
            const Json& item = list[i];
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
                item["name"].get<std::string>().empty()) {
                problem(where, "expected {\"name\": ..., \"type\": ...}; the parameter is left out");
                continue;
            }
            checkKeys(item, where, {"name", "type", "default"});
            AnimatorParameter parameter;
            parameter.name = item["name"].get<std::string>();
            // A missing or non-string type becomes "", which matches no branch below and so takes
            // the same path as an unknown type name.
            std::string type = item.contains("type") && item["type"].is_string() ? item["type"].get<std::string>() : "";
            if (type == "float") parameter.type = AnimatorParameterType::Float;
            else if (type == "int") parameter.type = AnimatorParameterType::Int;
            else if (type == "bool") parameter.type = AnimatorParameterType::Bool;
            else if (type == "trigger") parameter.type = AnimatorParameterType::Trigger;
            else {
                problem(where, "parameter \"" + parameter.name + "\" has no type float, int, bool or trigger; it is left out");
                continue;
            }
            // The first parameter of a name wins, which keeps names unique and findParameter
            // unambiguous.
            if (m_graph.findParameter(parameter.name) >= 0) {
                problem(where, "a second parameter \"" + parameter.name + "\"; it is left out");
                continue;
            }
            // A trigger's default is not read at all; "default" is still a known key, so it causes
            // no message.
            if (parameter.type == AnimatorParameterType::Bool) {
                readBool(item, "default", where, parameter.defaultBool);
            } else if (parameter.type != AnimatorParameterType::Trigger) {
                float value = 0;
                if (readNumber(item, "default", where, value)) {
                    parameter.defaultFloat = value;
                    // Both forms are stored whichever of the two types it is. lround rounds halves
                    // away from zero, so a default of 2.5 gives defaultFloat 2.5 and defaultInt 3.
                    parameter.defaultInt = static_cast<int>(std::lround(value));
                }
            }
            m_graph.parameters.push_back(std::move(parameter));
        }
    }

    // Reads everything about a state except its transitions, which may name states further down
    // the list.
    void readState(const Json& item, const std::string& where) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            item["name"].get<std::string>().empty()) {
            problem(where, "expected a state with a \"name\"; it is left out");
            return;
        }
        checkKeys(item, where, {"name", "length", "loop", "speed", "events", "transitions"});
        AnimatorState state;
        state.name = item["name"].get<std::string>();
        if (m_graph.findState(state.name) >= 0) {
            problem(where, "a second state \"" + state.name + "\"; it is left out");
            return;
        }
        // The range is tested only if a number was read; otherwise the struct's default of 1
        // stands. Zero is refused because a normalised time is measured in lengths.
        if (readNumber(item, "length", where, state.length) && state.length <= 0) {
            problem(where + ".length", "must be more than 0 seconds; 1 is used");
            state.length = 1;
        }
        readBool(item, "loop", where, state.loop);
        // Unlike the length, a speed of 0 is accepted; only negative values fall back to 1.
        if (readNumber(item, "speed", where, state.speed) && state.speed < 0) {
            problem(where + ".speed", "must not be negative; 1 is used");
            state.speed = 1;
        }
        if (item.contains("events")) state.events = readEvents(item["events"], where + ".events");
        m_graph.states.push_back(std::move(state));
        // Pushed together with the state, after the last early return, so that entry i here and
        // state i in the graph stay the same state. read() depends on this when it assigns
        // transitions.
        m_stateJson.emplace_back(&item, where);
    }

    // A bad event is skipped and the others are kept. The result is sorted by time, as
    // AnimatorState::events promises.
    std::vector<AnimationEvent> readEvents(const Json& list, const std::string& where) {
        std::vector<AnimationEvent> events;
        if (!list.is_array()) {
            problem(where, "expected a list");
            return events;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string at = where + "[" + std::to_string(i) + "]";
            const Json& item = list[i];
            if (!item.is_object() || !item.contains("method") || !item["method"].is_string() ||
                item["method"].get<std::string>().empty()) {
                problem(at, "expected {\"time\": ..., \"method\": ...}; the event is left out");
                continue;
            }
            checkKeys(item, at, {"time", "method", "argument"});
            AnimationEvent event;
            event.method = item["method"].get<std::string>();
            // An event without a time keeps 0, the start of the state. A time of 1.2 is reported
            // and becomes 1.
            if (readNumber(item, "time", at, event.time) && (event.time < 0 || event.time > 1)) {
                problem(at + ".time", "must be a normalised time from 0 to 1; clamped");
                event.time = std::clamp(event.time, 0.0f, 1.0f);
            }
            if (item.contains("argument")) {
                // The integer test comes before is_number(), which is true for integers as well;
                // so 3 is kept as a long long and 3.0 as a double. An explicit null is the same as
                // no argument.
                const Json& a = item["argument"];
                if (a.is_boolean()) event.argument = Value(a.get<bool>());
                else if (a.is_number_integer()) event.argument = Value(a.get<long long>());
                else if (a.is_number()) event.argument = Value(a.get<double>());
                else if (a.is_string()) event.argument = Value(a.get<std::string>());
                else if (!a.is_null()) {
                    problem(at + ".argument", "expected a bool, number or string; the event is left out");
                    continue;
                }
            }
            events.push_back(std::move(event));
        }
        // Stable, so events with equal times keep the order the file gives them.
        std::stable_sort(events.begin(), events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return events;
    }

    // Keeps the file order of the transitions that could be read. One that fails may be half
    // filled, which does no harm because the local object is thrown away.
    std::vector<AnimatorTransition> readTransitions(const Json& list, const std::string& where, bool fromAnyState) {
        std::vector<AnimatorTransition> transitions;
        if (!list.is_array()) {
            problem(where, "expected a list");
            return transitions;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            AnimatorTransition transition;
            if (readTransition(list[i], where + "[" + std::to_string(i) + "]", fromAnyState, transition))
                transitions.push_back(std::move(transition));
        }
        return transitions;
    }

    // All or nothing: one unreadable condition drops the whole transition, since without that
    // condition it would be taken more often than the content asks for.
    bool readTransition(const Json& item, const std::string& where, bool fromAnyState, AnimatorTransition& out) {
        if (!item.is_object() || !item.contains("to") || !item["to"].is_string())
            return fail(where, "expected a transition with \"to\"; it is left out");
        checkKeys(item, where, {"to", "conditions", "exitTime", "canTransitionToSelf"});
        std::string to = item["to"].get<std::string>();
        out.to = m_graph.findState(to);
        if (out.to < 0) return fail(where + ".to", "unknown state \"" + to + "\"; the transition is left out");
        // For a transition from any state the number may be stored, but hasExitTime stays false.
        // So one with only an exit time and no conditions is also dropped by the last test below.
        if (readNumber(item, "exitTime", where, out.exitTime)) {
            if (fromAnyState) problem(where + ".exitTime", "a transition from any state has no exit time; ignored");
            else out.hasExitTime = true;
        }
        readBool(item, "canTransitionToSelf", where, out.canTransitionToSelf);
        if (item.contains("conditions")) {
            const Json& list = item["conditions"];
            if (!list.is_array()) return fail(where + ".conditions", "expected a list; the transition is left out");
            for (std::size_t i = 0; i < list.size(); ++i) {
                AnimatorCondition condition;
                if (!readCondition(list[i], where + ".conditions[" + std::to_string(i) + "]", condition)) return false;
                out.conditions.push_back(condition);
            }
        }
        if (out.conditions.empty() && !out.hasExitTime)
            return fail(where, "has neither conditions nor an exit time, so it would be taken at once, every time; "
                               "it is left out");
        return true;
    }

    // Resolves the parameter name to its index and checks that the test suits the parameter's
    // type, so the stored pair is known to fit.
    bool readCondition(const Json& item, const std::string& where, AnimatorCondition& out) {
        if (!item.is_object() || !item.contains("parameter") || !item["parameter"].is_string())
            return fail(where, "expected {\"parameter\": ...}; the transition is left out");
        checkKeys(item, where, {"parameter", "is", "greater", "less", "equals", "notEquals"});
        std::string name = item["parameter"].get<std::string>();
        out.parameter = m_graph.findParameter(name);
        if (out.parameter < 0) return fail(where, "unknown parameter \"" + name + "\"; the transition is left out");
        AnimatorParameterType type = m_graph.parameters[static_cast<std::size_t>(out.parameter)].type;
        std::string typeName = animatorParameterTypeName(type);

        static const std::pair<const char*, AnimatorCondition::Test> kTests[] = {
            {"is", AnimatorCondition::Test::IsSet},         {"greater", AnimatorCondition::Test::Greater},
            {"less", AnimatorCondition::Test::Less},        {"equals", AnimatorCondition::Test::Equals},
            {"notEquals", AnimatorCondition::Test::NotEquals}};
        // Also marks whether a test was found. Two tests in one condition are refused, so a range
        // such as 1 < x < 3 takes two conditions on the same parameter, one with "greater" and one
        // with "less".
        const char* key = nullptr;
        for (const auto& [k, test] : kTests)
            if (item.contains(k)) {
                if (key) return fail(where, "tests \"" + name + "\" twice; the transition is left out");
                key = k;
                out.test = test;
            }
        bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // For a bool or trigger, a bare {"parameter": P} means IsSet, which out.test already holds
        // by default. Numbers have no such short form.
        if (!key) {
            if (flag) return true;
            return fail(where, typeName + " \"" + name + "\" needs \"greater\" or \"less\"" +
                                   (type == AnimatorParameterType::Int ? ", \"equals\" or \"notEquals\"" : "") +
                                   "; the transition is left out");
        }
        // "is": false is stored as IsNotSet, so the value itself need not be kept. If the value is
        // no boolean, readBool adds its own line before this one.
        if (out.test == AnimatorCondition::Test::IsSet) {
            bool value = true;
            if (!flag || !readBool(item, "is", where, value))
                return fail(where, "\"is\" takes true or false and tests a bool or trigger; the transition is left out");
            if (!value) out.test = AnimatorCondition::Test::IsNotSet;
            return true;
        }
        // Equality is limited to ints; a float can be compared only with "greater" or "less".
        bool equality = out.test == AnimatorCondition::Test::Equals || out.test == AnimatorCondition::Test::NotEquals;
        if (flag || (equality && type == AnimatorParameterType::Float))
            return fail(where, std::string("\"") + key + "\" cannot test " + typeName + " \"" + name +
                                   "\"; the transition is left out");
        // readNumber has already said what is wrong with the value; the second line tells what
        // becomes of the transition.
        if (!readNumber(item, key, where, out.threshold)) return fail(where, "the transition is left out");
        return true;
    }

    // Runs after the states are read. When the key is missing or names no known state,
    // defaultState stays 0, the first state that could be read.
    void readDefaultState(const Json& root) {
        if (!root.contains("defaultState")) return;
        const Json& value = root["defaultState"];
        int index = value.is_string() ? m_graph.findState(value.get<std::string>()) : -1;
        if (index < 0) {
            problem("defaultState", "unknown state " + value.dump() + "; the first state, \"" +
                                        m_graph.states.front().name + "\", is used");
            return;
        }
        m_graph.defaultState = index;
    }

    AnimatorGraph& m_graph;
    std::vector<std::string>& m_problems;
    // The pointers lead into the tree passed to read(), which must stay alive and unchanged until
    // the transitions are read.
    std::vector<std::pair<const Json*, std::string>> m_stateJson;   // in the order of m_graph.states
};

}  // namespace

// Does no logging; the caller decides what to do with the problems. On failure graph is null and
// problems says why, while a non-null graph may still come with problems.
AnimatorGraph::Parsed AnimatorGraph::parse(std::string_view json, std::string source) {
    Parsed parsed;
    auto graph = std::make_shared<AnimatorGraph>();
    graph->source = std::move(source);
    std::string error;
    std::optional<Json> root = parseContentJson(json, error);
    if (!root) {
        parsed.problems.push_back(graph->source + ": not valid JSON: " + error);
        return parsed;
    }
    // The reader writes through references to the graph and to parsed.problems, so the graph is
    // moved into the result only after read() has returned.
    GraphReader reader(*graph, parsed.problems);
    if (reader.read(*root)) parsed.graph = std::move(graph);
    return parsed;
}

namespace {

// Built on first use. The shared pointers keep graphs alive even when no animator uses them, until
// clearCache() is called.
std::map<std::string, std::shared_ptr<const AnimatorGraph>, std::less<>>& graphCache() {
    static std::map<std::string, std::shared_ptr<const AnimatorGraph>, std::less<>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const AnimatorGraph> AnimatorGraph::load(std::string_view contentPath) {
    std::filesystem::path file = Resources::global().contentRoot() / std::filesystem::path(contentPath);
    // The normalised full path is the key, so "animators/a.json" and "animators/./a.json" share
    // one entry, and a changed content root leads to different entries.
    std::string key = file.lexically_normal().string();
    auto& cache = graphCache();
    // A hit may be null: a failed load is remembered as well, so the file is not tried or logged
    // again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<const AnimatorGraph> graph;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::write(std::string(contentPath) + ": cannot read the animator graph (looked for " + file.string() + ")");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        Parsed parsed = parse(text.str(), std::string(contentPath));
        for (const std::string& problem : parsed.problems) Log::write(problem);
        graph = std::move(parsed.graph);
    }
    // Stored whether or not the load worked. After a file is added or corrected, clearCache() has
    // to run before load() sees it.
    cache.emplace(std::move(key), graph);
    return graph;
}

// Animators holding a graph keep it through their own shared pointer; the next load() of that path
// reads the file and makes a new object.
void AnimatorGraph::clearCache() { graphCache().clear(); }

}  // namespace zandor
