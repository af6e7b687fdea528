/*
 * Turns JSON text into a value tree and reads checked, typed fields out of it, wording refusals so
 * that the mistake can be found in the content. ParseContentJson measures bracket nesting, builds
 * the tree, and on refusal walks the text again with Probe to learn where it broke. The ReadJson
 * functions convert one value, write `out` only on success and explain a refusal in `why`.
 * JsonFields sits on top: it looks a key up, hands numbers to those functions and puts path and
 * message into the caller's ContentError. Its reads must come before NoUnknown, since they build
 * the list of known keys.
 */
#include "platform/content/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace platform {

namespace {

constexpr std::size_t kShownFieldChars = 120;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Seven characters carry three channels and nine carry four, so the length check also keeps the
// indices below in range. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, while alpha
// keeps its preset 1.
bool ReadHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The deepest bracket nesting of the text, strings skipped. Cheap enough to run on every file, and
// it lets a hostile one be refused before the parser builds millions of nested values.
std::size_t BracketDepth(std::string_view text) {
    // Only the count matters here: a `[` closed by `}` passes, since the parser judges syntax
    // later. `[[1],{"a":"[["}]` gives 2.
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escape consumes the character after it, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        // A closer at depth 0 is ignored below, because lowering an unsigned 0 would wrap to a
        // huge depth.
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

// Walks the text without building it, to say where it goes wrong: the byte of a syntax error, or
// the field where nesting passes the limit. The parser drives it iteratively, so depth is no risk.
class Probe : public nlohmann::json_sax<Json> {
public:
    std::size_t errorByte = 0;
    bool syntaxError = false;
    // Set with deepField by Open. A refusal there stops the parse without a parse_error call, so
    // errorByte means nothing in that case.
    bool tooDeep = false;
    std::string deepField;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override {
        m_Frames.back().key = k;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        errorByte = position;
        syntaxError = true;
        return false;
    }

private:
    // One open bracket. An array tracks its position by `count`, an object by `key`.
    struct Frame {
        bool array = false;
        std::size_t count = 0;  // elements begun so far
        std::string key;
    };

    bool Value() {
        if (!m_Frames.empty() && m_Frames.back().array) ++m_Frames.back().count;
        return true;
    }
    bool Open(bool array) {
        // The container is itself an element of its parent, so it is counted before its own frame
        // is pushed. Path relies on this when it subtracts 1 from the count.
        Value();
        // Equal to the limit is already too deep: with 512 frames open, this bracket would be
        // level 513. BracketDepth lets exactly 512 through, so the two agree on the boundary.
        if (m_Frames.size() >= kMaxJsonDepth) {
            tooDeep = true;
            deepField = Path();
            return false;
        }
        m_Frames.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        m_Frames.pop_back();
        return true;
    }
    // The path to the value being opened: each frame's current element.
    std::string Path() const {
        // Built from the outermost frame inward: an object at key "groups", then an array with
        // count 2, give "groups" and then "groups[1]".
        std::string path;
        for (const Frame& f : m_Frames) path = f.array ? IndexField(path, f.count - 1) : JoinField(path, f.key);
        return path;
    }

    std::vector<Frame> m_Frames;
};

}  // namespace

std::string JoinField(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out.append(path).append(".").append(key);
    return out;
}

std::string IndexField(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// A path of 200 bytes keeps its first 60 and last 60 with the mark between them, so the result is
// slightly longer than the limit.
std::string ShortenField(std::string_view path) {
    if (path.size() <= kShownFieldChars) return std::string(path);
    const std::size_t half = kShownFieldChars / 2;
    return std::string(path.substr(0, half)) + " … " + std::string(path.substr(path.size() - half));
}

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return value.get_ref<const std::string&>().empty() ? "an empty string" : "a string";
        case Json::value_t::array:
            return value.size() == 1 ? "an array of 1 value"
                                     : "an array of " + std::to_string(value.size()) + " values";
        case Json::value_t::object: return "an object";
        case Json::value_t::binary:
        case Json::value_t::discarded: break;
    }
    return "something that is not JSON";
}

std::string ExpectedFound(std::string_view expected, const Json& found) {
    return "expected " + std::string(expected) + ", found " + DescribeJson(found);
}

std::string ExpectedFoundValue(std::string_view expected, const Json& found) {
    if (!found.is_number()) return ExpectedFound(expected, found);
    // The library dumps a non-finite float as null, which would hide the cause, so it gets words
    // instead.
    const bool finite = !found.is_number_float() || std::isfinite(found.get<double>());
    return "expected " + std::string(expected) + ", found " + (finite ? found.dump() : "a number beyond any range");
}

std::string FormatNumber(double value) {
    // Whole values go through an integer because a stream with six digits would turn 24000000 into
    // 2.4e+07. The size test keeps the cast within long long; infinity passes the floor test but
    // fails this one.
    if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    std::ostringstream out;
    out << std::setprecision(6) << value;
    return out.str();
}

bool ParseContentJson(std::string_view text, Json& out, ContentError& error) {
    // With exceptions off, a syntax error comes back as a discarded value. That and excess nesting
    // both fall through to the probe, so accepted text never pays for the second walk.
    if (BracketDepth(text) <= kMaxJsonDepth) {
        out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (!out.is_discarded()) return true;
    }
    out = Json();
    Probe probe;
    Json::sax_parse(text.begin(), text.end(), &probe, nlohmann::detail::input_format_t::json, /*strict=*/true);
    // The probe stops at whichever trouble comes first, so text nested too deep is still reported
    // as a syntax error if it breaks before level 513.
    if (probe.tooDeep) {
        error.field = ShortenField(probe.deepField);
        error.message = "expected at most " + std::to_string(kMaxJsonDepth) + " levels of nesting, found more";
    } else {
        error.field.clear();
        error.message = "not valid JSON near byte " + std::to_string(probe.errorByte);
    }
    return false;
}

bool ReadJsonFloat(const Json& value, float& out, std::string& why) {
    if (!value.is_number()) {
        why = ExpectedFound("a number", value);
        return false;
    }
    const double d = value.get<double>();
    // Tested on the double, before narrowing: 3.5e38 is finite here but above float's maximum of
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        why = ExpectedFoundValue("a number within float range", value);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadJsonNumber(const Json& value, double lo, double hi, double& out, std::string& why) {
    if (!value.is_number()) {
        why = ExpectedFound("a number", value);
        return false;
    }
    const double d = value.get<double>();
    if (!(d >= lo && d <= hi)) {  // NaN and infinities fail too
        why = ExpectedFoundValue("a number from " + FormatNumber(lo) + " to " + FormatNumber(hi), value);
        return false;
    }
    out = d;
    return true;
}

bool ReadJsonInteger(const Json& value, long long lo, long long hi, long long& out, std::string& why) {
    const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!value.is_number()) {
        why = ExpectedFound("a whole number", value);
        return false;
    }
    // The spelling decides the kind: 3.0 is stored as a float and refused although it is whole,
    // and so is an integer too large for 64 bits.
    if (value.is_number_float()) {
        why = ExpectedFoundValue("a whole number", value);
        return false;
    }
    // Read by its own signedness: 18446744073709551615 must not come out as -1.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // The order of tests matters. A negative hi would convert to a huge unsigned value and
        // admit everything, so it is ruled out first. Once u is at most hi it fits long long, and
        // only then can it be compared with lo.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo) {
            why = ExpectedFoundValue(range, value);
            return false;
        }
        out = static_cast<long long>(u);
        return true;
    }
    const auto s = value.get<std::int64_t>();
    if (s < lo || s > hi) {
        why = ExpectedFoundValue(range, value);
        return false;
    }
    out = s;
    return true;
}

bool ReadJsonInt(const Json& value, int& out, std::string& why) {
    long long v = 0;
    if (!ReadJsonInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, why)) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadJsonFloats(const Json& value, float* out, std::size_t n, std::string_view shape, std::string& why) {
    if (!value.is_array() || value.size() != n) {
        why = ExpectedFound(shape, value);
        return false;
    }
    // Values gather here first, so a bad third element does not leave `out` half overwritten.
    float read[4] = {};
    if (n > 4) return false;
    for (std::size_t i = 0; i < n; ++i) {
        std::string ignored;
        // The inner text is dropped because the message names the whole shape and the position. A
        // number can fail only by its range, so it is shown by value; other kinds are described.
        if (ReadJsonFloat(value[i], read[i], ignored)) continue;
        const bool number = value[i].is_number();
        why = (number ? ExpectedFoundValue(std::string(shape) + " within float range", value[i])
                      : ExpectedFound(shape, value[i])) +
              " at [" + std::to_string(i) + "]";
        return false;
    }
    std::copy(read, read + n, out);
    return true;
}

bool ReadJsonColor(const Json& value, Color& out, std::string& why) {
    if (value.is_string()) {
        if (ReadHexColor(value.get_ref<const std::string&>(), out)) return true;
        why = "expected " + std::string(kColorExpected) + ", found \"" + value.get<std::string>() + "\"";
        return false;
    }
    float c[4] = {1, 1, 1, 1};
    // Whatever is not an array of three is asked for as four, so [1, 0] or `true` is refused by
    // ReadJsonFloats with the colour wording.
    const std::size_t n = value.is_array() && value.size() == 3 ? 3 : 4;
    if (!ReadJsonFloats(value, c, n, kColorExpected, why)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ExpectJsonObject(const Json& value, ContentError& error) {
    if (value.is_object()) return true;
    error.field.clear();
    error.message = ExpectedFound("an object", value);
    return false;
}

// ---------------------------------------------------------------------------------------------

JsonFields::JsonFields(const Json& object, std::string path, ContentError& error)
    : m_Object(object), m_Path(std::move(path)), m_Error(error) {}

// Common first step of the reads. Null means absent, and for a required key the fault is then
// already recorded. The pointer leads into the object given to the constructor; that object and
// the error are held by reference, so both must outlive this reader.
const Json* JsonFields::Find(const char* key, std::string_view expected, Presence presence) {
    // Stored as a view, so the characters behind `key` must live as long as this reader; string
    // literals do.
    m_Known.emplace_back(key);
    const auto it = m_Object.find(key);
    if (it != m_Object.end()) return &*it;
    if (presence == Required) Fail(key, "missing, expected " + std::string(expected));
    return nullptr;
}

bool JsonFields::String(const char* key, std::string& out, Presence presence) {
    const Json* v = Find(key, "a string", presence);
    if (!v) return presence == Optional;
    if (!v->is_string()) return Fail(key, ExpectedFound("a string", *v));
    out = v->get<std::string>();
    return true;
}

bool JsonFields::NonEmptyString(const char* key, std::string& out, Presence presence) {
    const Json* v = Find(key, "a non-empty string", presence);
    if (!v) return presence == Optional;
    // The kind is tested first because get_ref throws on a value that is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        return Fail(key, ExpectedFound("a non-empty string", *v));
    out = v->get<std::string>();
    return true;
}

bool JsonFields::Bool(const char* key, bool& out, Presence presence) {
    const Json* v = Find(key, "true or false", presence);
    if (!v) return presence == Optional;
    if (!v->is_boolean()) return Fail(key, ExpectedFound("true or false", *v));
    out = v->get<bool>();
    return true;
}

bool JsonFields::Float(const char* key, float& out, Presence presence) {
    const Json* v = Find(key, "a number", presence);
    if (!v) return presence == Optional;
    std::string why;
    if (!ReadJsonFloat(*v, out, why)) return Fail(key, std::move(why));
    return true;
}

bool JsonFields::Float(const char* key, float& out, double lo, double hi, Presence presence) {
    // Seeded from `out`, so that when an optional key is absent the cast below writes the same
    // value back.
    double d = out;
    if (!Number(key, d, lo, hi, presence)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonFields::Number(const char* key, double& out, double lo, double hi, Presence presence) {
    const Json* v = Find(key, "a number", presence);
    if (!v) return presence == Optional;
    std::string why;
    if (!ReadJsonNumber(*v, lo, hi, out, why)) return Fail(key, std::move(why));
    return true;
}

bool JsonFields::Int(const char* key, int& out, Presence presence) {
    return Int(key, out, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), presence);
}

bool JsonFields::Int(const char* key, int& out, long long lo, long long hi, Presence presence) {
    const Json* v = Find(key, "a whole number", presence);
    if (!v) return presence == Optional;
    long long read = 0;
    std::string why;
    // The caller's bounds are narrowed to those of int, which makes the cast below lossless. With
    // a 32-bit int, a range of 0 to 5000000000 is checked and reported as 0 to 2147483647.
    if (!ReadJsonInteger(*v, std::max<long long>(lo, std::numeric_limits<int>::min()),
                         std::min<long long>(hi, std::numeric_limits<int>::max()), read, why))
        return Fail(key, std::move(why));
    out = static_cast<int>(read);
    return true;
}

const Json* JsonFields::Object(const char* key, Presence presence) {
    const Json* v = Find(key, "an object", presence);
    if (v && !v->is_object()) {
        Fail(key, ExpectedFound("an object", *v));
        return nullptr;
    }
    return v;
}

const Json* JsonFields::Array(const char* key, Presence presence) {
    const Json* v = Find(key, "an array", presence);
    if (v && !v->is_array()) {
        Fail(key, ExpectedFound("an array", *v));
        return nullptr;
    }
    return v;
}

const Json* JsonFields::Value(const char* key, Presence presence) { return Find(key, "a value", presence); }

void JsonFields::Allow(std::initializer_list<const char*> keys) {
    for (const char* k : keys) m_Known.emplace_back(k);
}

bool JsonFields::NoUnknown() {
    // The library keeps object keys sorted, so the key named is the first alphabetically, not by
    // place in the file. A key read only after this call still counts as unknown here.
    for (auto it = m_Object.begin(); it != m_Object.end(); ++it)
        if (std::find(m_Known.begin(), m_Known.end(), it.key()) == m_Known.end())
            return Fail(it.key(), "unknown field");
    return true;
}

bool JsonFields::Fail(std::string_view key, std::string message) {
    // Overwrites what the error held, so a reader that carries on after a fault reports the last
    // one. m_Failed stays set through later successful reads.
    m_Error.field = JoinField(m_Path, key);
    m_Error.message = std::move(message);
    m_Failed = true;
    return false;
}

bool JsonFields::FailHere(std::string message) {
    m_Error.field = m_Path;
    m_Error.message = std::move(message);
    m_Failed = true;
    return false;
}

}  // namespace platform
