/*
 * Turns the text of a scenario script into a list of commands, without running any of them.
 * parseScenario() takes the text line by line, tokenize() cuts a line into tokens, and parseLine()
 * picks the command by its first word and reads the rest through a LineReader, with helpers for
 * field paths, arguments and expectations. A mistake anywhere below throws a LineError, which
 * costs only that line: its message is stored with file and line number, and reading goes on.
 * Fields named as arguments are only noted here, with the place their value has to fill later.
 */
#include "app/headless/Scenario.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace zandor {

namespace {

// Bounds the `timescale` command only; an expectation about the time scale may compare with a
// larger number.
constexpr double kMaxTimeScale = 100;

// The text is stored without its quotes and with escapes resolved, so `quoted` is what still tells
// the text "true" from the boolean true, or a quoted "==" from a comparison.
struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown inside the parser only, to leave a line with one message; never escapes parseScenario.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A quote or a parenthesis has its special meaning only where a token begins: a"b c" gives the two
// tokens a"b and c". Blanks inside quotes or parentheses do not split, which keeps (1, 2, 3) one
// token.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            Token token{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // After a backslash, n and t become a newline and a tab, and another character
                // stands for itself, which is how a quote or a backslash gets into a text. A
                // backslash that ends the line is kept as it is, and the text then fails as not
                // closed.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    token.text += d;
                }
            }
            if (!closed) throw LineError("a quoted text is not closed");
            tokens.push_back(std::move(token));
        } else if (c == '(') {
            // Runs to the first closing parenthesis, so parentheses do not nest. The token keeps
            // both of them, because parseLiteral() recognises a vector by them.
            std::size_t close = line.find(')', i);
            if (close == std::string_view::npos) throw LineError("a ( is not closed");
            tokens.push_back({std::string(line.substr(i, close - i + 1)), false});
            i = close + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string_view::npos) end = line.size();
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

// The whole text has to be used up: "12" is a number, while "12x", "+5" and an empty text are not.
// As a double, "inf" and "nan" do parse, so callers that need a finite number check for it
// themselves.
template <class T>
std::optional<T> number(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<CompareOp> compareOp(std::string_view text) {
    static const std::map<std::string_view, CompareOp> ops{
        {"==", CompareOp::Equal},      {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessOrEqual}, {">", CompareOp::Greater},  {">=", CompareOp::GreaterOrEqual}};
    auto it = ops.find(text);
    if (it == ops.end()) return std::nullopt;
    return it->second;
}

// Reads tokens of one line in order, with messages that say what was expected.
class LineReader {
public:
    explicit LineReader(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool done() const { return m_next >= m_tokens.size(); }
    const Token* peek() const { return done() ? nullptr : &m_tokens[m_next]; }

    // The reference stays good while the reader lives, since the tokens do not change after
    // construction; parseExpectation() holds on to its first token while it reads further ones.
    const Token& next(const char* what) {
        if (done()) throw LineError(std::string("expected ") + what + " at the end of the line");
        return m_tokens[m_next++];
    }
    std::string word(const char* what) { return next(what).text; }

    // The test for a finite value is needed beside the one for negatives: "nan" parses as a
    // double, and nan < 0 is false.
    double seconds(const char* what) {
        std::string text = word(what);
        auto value = number<double>(text);
        if (!value || !std::isfinite(*value) || *value < 0)
            throw LineError(std::string("expected ") + what + " (seconds, 0 or more), found '" + text + "'");
        return *value;
    }
    long long count(const char* what, long long most = std::numeric_limits<long long>::max()) {
        std::string text = word(what);
        auto value = number<long long>(text);
        if (!value || *value < 0) throw LineError(std::string("expected ") + what + " (a whole number, 0 or more), found '" + text + "'");
        if (*value > most)
            throw LineError(std::string("expected ") + what + " of at most " + std::to_string(most) + ", found " + text);
        return *value;
    }
    // Hands the quoted flag on, so that "12" in quotes stays a text while a bare 12 becomes a
    // number.
    Value literal() {
        const Token& token = next("a value");
        auto value = parseLiteral(token.text, token.quoted);
        if (!value)
            throw LineError("'" + token.text + "' is not a value (12, 2.5, true, false, null, \"text\" or (x, y, z))");
        return *value;
    }
    CompareOp op() {
        std::string text = word("a comparison (== != < <= > >=)");
        auto parsed = compareOp(text);
        if (!parsed) throw LineError("expected a comparison (== != < <= > >=), found '" + text + "'");
        return *parsed;
    }
    // Called once a command has everything it needs; a word left over is an error rather than
    // being dropped.
    void end() {
        if (!done()) throw LineError("unexpected '" + m_tokens[m_next].text + "' at the end of the line");
    }
    // Joins the tokens not yet read without moving on. Blanks come out as single spaces and quoted
    // texts get their quotes back, but escapes are not restored, so the result is for showing and
    // not for parsing again.
    std::string rest() const {
        std::string text;
        for (std::size_t i = m_next; i < m_tokens.size(); ++i)
            text += (text.empty() ? "" : " ") + (m_tokens[i].quoted ? "\"" + m_tokens[i].text + "\"" : m_tokens[i].text);
        return text;
    }

private:
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
};

// For ".items[2].name" this adds three steps: the field items, the index 2 and the field name. An
// index step has an empty field name, which methodTarget() uses to tell the two apart. The caller
// sets accessor.text first, because the messages quote it.
void parseSteps(std::string_view text, Accessor& accessor) {
    // ".field", "[index]" repeated.
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '.') {
            std::size_t end = text.find_first_of(".[", i + 1);
            if (end == std::string_view::npos) end = text.size();
            std::string field(text.substr(i + 1, end - i - 1));
            if (field.empty()) throw LineError("an empty field name in '" + accessor.text + "'");
            accessor.steps.push_back({field, std::nullopt});
            i = end;
        } else if (text[i] == '[') {
            std::size_t close = text.find(']', i);
            // Read as an unsigned number, so [-1] and [] are refused as well as a bracket that is
            // not closed.
            auto index = close == std::string_view::npos ? std::nullopt : number<std::size_t>(text.substr(i + 1, close - i - 1));
            if (!index) throw LineError("expected [index] with a whole number in '" + accessor.text + "'");
            accessor.steps.push_back({"", index});
            i = close + 1;
        } else {
            throw LineError("expected .field or [index] in '" + accessor.text + "'");
        }
    }
}

// Splits a target into what it names and the steps from there. "@Gun.clip" gives the type Gun,
// found by type, with the step clip; "/Player/Hand:Gun.clip" gives the path /Player/Hand, the type
// Gun and the same step; "/Player.name" has a path and a step but no type.
Accessor parseAccessor(const std::string& text) {
    Accessor accessor;
    accessor.text = text;
    std::size_t stepsAt;
    if (text.starts_with('@')) {
        accessor.byType = true;
        stepsAt = text.find_first_of(".[");
        // stepsAt counts the @ too, hence the minus one: in "@Gun.clip" the dot is at 4 and the
        // type is the 3 characters from 1.
        accessor.type = text.substr(1, stepsAt == std::string::npos ? std::string::npos : stepsAt - 1);
        if (accessor.type.empty()) throw LineError("expected @Type in '" + text + "'");
    } else if (text.starts_with('/')) {
        std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            stepsAt = text.find_first_of(".[");
            accessor.path = text.substr(0, stepsAt);
        } else {
            // With a colon, the path is everything before it, so object names there may contain
            // dots or brackets. Without one, the first dot or bracket already ends the path.
            accessor.path = text.substr(0, colon);
            stepsAt = text.find_first_of(".[", colon);
            accessor.type = text.substr(colon + 1, stepsAt == std::string::npos ? std::string::npos : stepsAt - colon - 1);
            if (accessor.type.empty()) throw LineError("expected /Path:Type in '" + text + "'");
        }
    } else {
        throw LineError("expected @Type.field or /Path:Type.field, found '" + text + "'");
    }
    if (stepsAt != std::string::npos) parseSteps(std::string_view(text).substr(stepsAt), accessor);
    return accessor;
}

std::string prefType(LineReader& reader) {
    std::string type = reader.word("int, float or string");
    if (type != "int" && type != "float" && type != "string")
        throw LineError("expected int, float or string, found '" + type + "'");
    return type;
}

// TARGET.METHOD: the component as an accessor without steps, and the method's name.
Accessor methodTarget(const std::string& target, std::string& method) {
    Accessor accessor = parseAccessor(target);
    // Exactly one step, a field name, is allowed, and the type must be given: "/Player.Jump" is
    // refused because it names no component.
    if (accessor.steps.size() != 1 || accessor.steps[0].field.empty() || accessor.type.empty())
        throw LineError("expected @Type.Method or /Path:Type.Method, found '" + target + "'");
    method = accessor.steps[0].field;
    accessor.steps.clear();
    return accessor;
}

// A literal, or a field (@Type.field, /Path:Type.field, /Path.field) read when the line runs.
void callArgument(LineReader& reader, std::vector<Value>& args, std::vector<ReadArgument>& readArgs) {
    const Token* token = reader.peek();
    // A quoted text that starts with @ or / is not taken for a field and goes on as a plain text.
    if (token && !token->quoted && (token->text.starts_with('@') || token->text.starts_with('/'))) {
        Accessor field = parseAccessor(reader.word("an argument"));
        if (field.steps.empty()) throw LineError("expected a field after '" + field.text + "'");
        // The index is taken before the empty placeholder is added, so it points at that
        // placeholder. For the arguments 5 @Gun.clip, args becomes 5 and null, and readArgs holds
        // index 1 with the accessor for @Gun.clip.
        readArgs.push_back({args.size(), std::move(field)});
        args.emplace_back();
        return;
    }
    args.push_back(reader.literal());
}

// Reads what follows `expect` or `until`. The first word chooses the form, and one that is no
// keyword is read as a field; the two cannot clash, since a field starts with @ or /. Words left
// over are not checked here: the caller calls end().
Expectation parseExpectation(LineReader& reader) {
    Expectation e;
    // Taken before the first token is read, so that it holds the whole expectation.
    e.source = reader.rest();
    const Token& first = reader.next("an expectation");
    const std::string& word = first.text;
    if (!first.quoted && word == "pref") {
        std::string type = reader.word("int, float, string, missing or exists");
        if (type == "missing" || type == "exists") {
            e.kind = type == "missing" ? Expectation::Kind::PrefMissing : Expectation::Kind::PrefExists;
            e.text = reader.word("a key");
            return e;
        }
        if (type != "int" && type != "float" && type != "string")
            throw LineError("expected int, float, string, missing or exists, found '" + type + "'");
        e.kind = Expectation::Kind::Pref;
        e.prefType = type;
        e.text = reader.word("a key");
        e.op = reader.op();
        e.value = reader.literal();
    } else if (!first.quoted && word == "result") {
        // result TARGET.METHOD [ARG ...] OP VALUE: the arguments run up to the comparison.
        e.kind = Expectation::Kind::Result;
        std::string target = reader.word("TARGET.METHOD");
        e.accessor = methodTarget(target, e.text);
        // A bare comparison ends the arguments, so a text such as "==" can be passed only in
        // quotes.
        while (!reader.done() && (reader.peek()->quoted || !compareOp(reader.peek()->text)))
            callArgument(reader, e.args, e.readArgs);
        e.op = reader.op();
        e.value = reader.literal();
    } else if (!first.quoted && word == "active") {
        e.kind = Expectation::Kind::Active;
        e.text = reader.word("an object path");
        Value flag = reader.literal();
        if (!flag.asBool()) throw LineError("expected true or false after the path");
        e.value = flag;
    } else if (!first.quoted && word == "scene") {
        e.kind = Expectation::Kind::Scene;
        e.text = reader.word("a scene name");
    } else if (!first.quoted && word == "count") {
        e.kind = Expectation::Kind::Count;
        e.text = reader.word("a component type");
        e.op = reader.op();
        e.value = Value(reader.count("a count"));
    } else if (!first.quoted && word == "timescale") {
        e.kind = Expectation::Kind::TimeScale;
        e.op = reader.op();
        e.value = reader.literal();
        if (!e.value.asFloat()) throw LineError("expected a number for the time scale");
    } else if (!first.quoted && word == "fixedstep") {
        e.kind = Expectation::Kind::FixedStep;
        e.op = reader.op();
        e.value = reader.literal();
        if (!e.value.asFloat()) throw LineError("expected a number of seconds for the fixed step");
    } else if (!first.quoted && (word == "log" || word == "nolog")) {
        e.kind = word == "log" ? Expectation::Kind::Log : Expectation::Kind::NoLog;
        const Token& text = reader.next("a \"text\"");
        if (!text.quoted) throw LineError("expected the log text in double quotes");
        e.text = text.text;
    } else if (!first.quoted && word == "host") {
        // host [count|no] METHOD [ARG ...] [OP N]: the calls of METHOD (with those arguments, when
        // any are given) since the last `host clear`; at least one unless counted or denied.
        e.kind = Expectation::Kind::Host;
        e.text = reader.word("a host method");
        bool counted = e.text == "count", denied = e.text == "no";
        if (counted || denied) e.text = reader.word("a host method");
        while (!reader.done() && (reader.peek()->quoted || !compareOp(reader.peek()->text)))
            e.args.push_back(reader.literal());
        // `host Show` asks for at least 1 call, `host no Show` for exactly 0, and `host count Show
        // == 2` for the number given. A comparison is also taken without `count`, while after `no`
        // it stays unread and fails as a leftover.
        if (denied || reader.done()) {
            if (counted) throw LineError("expected a comparison and a count after 'expect host count " + e.text + "'");
            e.op = denied ? CompareOp::Equal : CompareOp::GreaterOrEqual;
            e.value = Value(denied ? 0 : 1);
        } else {
            e.op = reader.op();
            e.value = Value(reader.count("a count"));
        }
    } else {
        e.kind = Expectation::Kind::Field;
        e.accessor = parseAccessor(word);
        // A type without a field is refused, but a bare object path passes, as in `expect /Player
        // != null`.
        if (e.accessor.steps.empty() && !e.accessor.type.empty())
            throw LineError("expected a field after '" + word + "'");
        e.op = reader.op();
        e.value = reader.literal();
    }
    return e;
}

void parseCall(LineReader& reader, ScenarioCommand& command) {
    command.accessor = methodTarget(reader.word("TARGET.METHOD"), command.text);
    while (!reader.done()) callArgument(reader, command.args, command.readArgs);
}

// YYYY-MM-DD, a day of the calendar.
std::array<int, 3> parseDate(const std::string& text) {
    // A part that is not a number counts as 0, as do all three when the text is not 10 characters
    // long. No month or day is 0, so the check below turns that into the one error message.
    auto part = [&](std::size_t at, std::size_t length) {
        auto value = text.size() == 10 ? number<int>(std::string_view(text).substr(at, length)) : std::nullopt;
        return value.value_or(0);
    };
    std::array<int, 3> date{part(0, 4), part(5, 2), part(8, 2)};
    std::chrono::year_month_day day{std::chrono::year(date[0]), std::chrono::month(static_cast<unsigned>(date[1])),
                                    std::chrono::day(static_cast<unsigned>(date[2]))};
    bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    // day.ok() knows the lengths of months and the leap years: 2024-02-29 passes and 2023-02-29
    // does not.
    if (!shaped || date[0] < 1970 || !day.ok())
        throw LineError("expected a date YYYY-MM-DD from 1970 on, found '" + text + "'");
    return date;
}

// Each branch takes exactly the tokens its command needs, and the end() at the bottom refuses the
// rest. A new command therefore needs only its branch here, as long as it does not return early.
ScenarioCommand parseLine(const std::vector<Token>& tokens) {
    LineReader reader(tokens);
    ScenarioCommand c;
    using K = ScenarioCommand::Kind;
    std::string verb = reader.word("a command");
    if (verb == "seed") {
        c.kind = K::Seed;
        c.number = static_cast<double>(reader.count("a seed"));
    } else if (verb == "frametime") {
        c.kind = K::FrameTime;
        c.number = reader.seconds("a frame time");
        // seconds() already refuses negative numbers but lets 0 through, so the lower bound is
        // checked here.
        if (c.number <= 0 || c.number > 1) throw LineError("a frame time is more than 0 and at most 1 second");
    } else if (verb == "load") {
        c.kind = K::Load;
        c.text = reader.word("a scene name or build index");
    } else if (verb == "frames") {
        c.kind = K::Frames;
        c.number = static_cast<double>(reader.count("a number of frames", ScenarioCommand::kMaxFrames));
    } else if (verb == "advance") {
        c.kind = K::Advance;
        c.number = reader.seconds("a duration");
    } else if (verb == "until") {
        c.kind = K::Until;
        // The limit in seconds when the line gives none.
        c.number = 60;
        // "within SECONDS" closes the line when present.
        std::vector<Token> rest(tokens.begin() + 1, tokens.end());
        // In `until @Gun.clip == 0 within 5` the last token but one is `within`, so the limit
        // becomes 5 and three tokens remain for the expectation. The word has to be bare, so a
        // quoted "within" there is still an argument or a value.
        if (rest.size() >= 2 && !rest[rest.size() - 2].quoted && rest[rest.size() - 2].text == "within") {
            LineReader limit({rest.back()});
            c.number = limit.seconds("a time limit");
            rest.resize(rest.size() - 2);
        }
        // A reader of its own, over the tokens without the limit. The outer reader has read only
        // the verb, so this branch checks for leftovers itself and returns before the common
        // end().
        LineReader inner(rest);
        c.expectation = parseExpectation(inner);
        inner.end();
        return c;
    } else if (verb == "timescale") {
        c.kind = K::TimeScale;
        c.number = reader.seconds("a time scale");
        if (c.number > kMaxTimeScale) throw LineError("a time scale is at most " + std::to_string(static_cast<int>(kMaxTimeScale)));
    } else if (verb == "pref") {
        if (reader.word("set") != "set") throw LineError("expected 'pref set int|float|string KEY VALUE'");
        c.kind = K::PrefSet;
        c.prefType = prefType(reader);
        c.text = reader.word("a key");
        c.value = reader.literal();
        // Checked while parsing, so that a value of the wrong kind is reported with its line
        // before the script runs.
        bool fits = c.prefType == "int" ? c.value.asInt32().has_value()
                    : c.prefType == "float" ? c.value.asFiniteFloat().has_value()
                                            : c.value.asString().has_value();
        if (!fits) throw LineError("the value does not fit a " + c.prefType + " preference");
    } else if (verb == "call") {
        c.kind = K::Call;
        parseCall(reader, c);
    } else if (verb == "set") {
        c.kind = K::Set;
        c.accessor = parseAccessor(reader.word("TARGET.FIELD"));
        if (c.accessor.steps.empty()) throw LineError("expected a field to set in '" + c.accessor.text + "'");
        c.value = reader.literal();
    } else if (verb == "expect") {
        c.kind = K::Expect;
        c.expectation = parseExpectation(reader);
    } else if (verb == "log") {
        if (reader.word("clear") != "clear") throw LineError("expected 'log clear'");
        c.kind = K::LogClear;
    } else if (verb == "tap" || verb == "press" || verb == "release") {
        c.kind = verb == "tap" ? K::Tap : verb == "press" ? K::Press : K::Release;
        c.text = reader.word("a UI element path");
    } else if (verb == "touch") {
        // touch down|move|up FINGER X Y: a finger on the screen, in pixels from the lower left.
        c.kind = K::Touch;
        c.text = reader.word("down, move or up");
        if (c.text != "down" && c.text != "move" && c.text != "up")
            throw LineError("expected touch down, touch move or touch up, found '" + c.text + "'");
        // The bound keeps the cast to int from changing the number.
        c.finger = static_cast<int>(reader.count("a finger number", std::numeric_limits<int>::max()));
        // Two statements, so that x is read before y: as arguments of one call they could be
        // evaluated in either order.
        auto x = reader.literal().asFiniteFloat();
        auto y = reader.literal().asFiniteFloat();
        if (!x || !y) throw LineError("expected the touch position as two numbers");
        c.value = Value(Vec3{*x, *y, 0});
    } else if (verb == "key") {
        // key down|up NAME: a key held or let go, seen by the next frame as a front end's would be.
        c.kind = K::Key;
        std::string edge = reader.word("down or up");
        if (edge != "down" && edge != "up") throw LineError("expected key down or key up, found '" + edge + "'");
        c.value = Value(edge == "down");
        c.text = reader.word("a key name");
        // Only a pair of quotes with nothing between them gives an empty token.
        if (c.text.empty()) throw LineError("expected a key name");
    } else if (verb == "date") {
        c.kind = K::Date;
        c.text = reader.word("a date YYYY-MM-DD");
        c.date = parseDate(c.text);
    } else if (verb == "host") {
        std::string what = reader.word("answer, send or clear");
        if (what == "answer") {
            // host answer METHOD N|fail: what the host's activity answers that query from now on.
            c.kind = K::HostAnswer;
            c.text = reader.word("a host method");
            const Token& answer = reader.next("an int or fail");
            // A failed query stays null, as the command starts.
            if (answer.quoted || answer.text != "fail") {
                auto value = parseLiteral(answer.text, answer.quoted);
                if (!value || !value->asInt32()) throw LineError("expected an int or fail as the answer, found '" + answer.text + "'");
                c.value = Value(*value->asInt32());
            }
        } else if (what == "send") {
            // host send MESSAGE [TEXT]: the text is taken as written, quoted or not.
            c.kind = K::HostSend;
            c.text = reader.word("a message");
            // Added only when present, so that `host send Paused` has no argument and `host send
            // Paused ""` has one, an empty text.
            if (!reader.done()) c.args.emplace_back(reader.word("a text"));
        } else if (what == "clear") {
            c.kind = K::HostClear;
        } else {
            throw LineError("expected host answer, host send or host clear");
        }
    } else {
        throw LineError("unknown command '" + verb + "'");
    }
    // Catches surplus words for every branch that gets here: `load Menu now` fails with
    // "unexpected 'now'".
    reader.end();
    return c;
}

}  // namespace

// The reverse of compareOp(); the two have to be extended together when an operator is added.
const char* toString(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "==";
        case CompareOp::NotEqual: return "!=";
        case CompareOp::Less: return "<";
        case CompareOp::LessOrEqual: return "<=";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterOrEqual: return ">=";
    }
    return "?";
}

// The order decides the kind of value. Whole numbers are tried before fractions, so 12 stays whole
// and 12.0 does not, and digits too many for a long long end up as a double. The words true, false
// and null count only in lower case.
std::optional<Value> parseLiteral(std::string_view token, bool quoted) {
    if (quoted) return Value(std::string(token));
    if (token == "true") return Value(true);
    if (token == "false") return Value(false);
    if (token == "null") return Value();
    if (auto i = number<long long>(token)) return Value(*i);
    if (auto f = number<double>(token); f && std::isfinite(*f)) return Value(*f);
    // The length is tested first, because front() and back() must not be called on an empty token.
    if (token.size() >= 2 && token.front() == '(' && token.back() == ')') {
        std::string inner(token.substr(1, token.size() - 2));
        float parts[3];
        std::size_t count = 0, start = 0;
        while (count < 3) {
            std::size_t comma = inner.find(',', start);
            std::string part = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Blanks around a part are dropped, since number() would stumble over them: in (1, 2,
            // 3) the second part is " 2". A part of blanks alone becomes empty and makes the whole
            // vector invalid.
            part.erase(0, part.find_first_not_of(' '));
            part.erase(part.find_last_not_of(' ') + 1);
            auto f = number<float>(part);
            if (!f || !std::isfinite(*f)) return std::nullopt;
            parts[count++] = *f;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (count != 3 || inner.find(',', start) != std::string::npos) return std::nullopt;
        return Value(Vec3{parts[0], parts[1], parts[2]});
    }
    return std::nullopt;
}

// A script with mistakes still yields all its good commands, in the order of their lines, beside
// the list of errors. What to do when there are errors is left to the caller.
Scenario parseScenario(std::string_view text, const std::string& file) {
    Scenario scenario;
    scenario.file = file;
    int lineNumber = 0;
    std::size_t start = 0;
    // A start one past the size marks the end, which is why the test allows equality: a text that
    // ends in a newline has one more, empty, line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Counted before blank lines and comments are skipped, so that the numbers match those an
        // editor shows.
        ++lineNumber;
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // The carriage return counts as blank, so an empty line with Windows line endings is
        // skipped too. A # starts a comment only as the first character of a line that is not
        // blank; further on it is part of a token.
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        try {
            ScenarioCommand command = parseLine(tokenize(line));
            command.line = lineNumber;
            scenario.commands.push_back(std::move(command));
        } catch (const LineError& e) {
            scenario.errors.push_back(file + ":" + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    return scenario;
}

}  // namespace zandor
