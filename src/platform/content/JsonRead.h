#pragma once
// Private to the engine: how content JSON is parsed, checked and, when it is wrong, described.
// Every reader of content (templates and data assets, sound recipes, animation graphs, clip lists,
// materials, meshes, the mixer) goes through here, so a fault reads the same wherever it is:
//
//     content/audio/mixer.json: field "groups[1].volume": expected a number, found a string
//
// The file is added by whoever knows it; readers of text fill in the field and the message.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/content/Content.h"

namespace platform {

using Json = nlohmann::json;

// Content nested deeper than this is refused before anything walks it: copying or printing a
// JSON value recurses once per level, so a hostile file could otherwise overflow the stack. Far
// above what real content needs (an object tree at its own limit is about twice that deep).
inline constexpr std::size_t kMaxJsonDepth = 512;

// Field paths: "states[2].length".
std::string JoinField(std::string_view path, std::string_view key);
std::string IndexField(std::string_view path, std::size_t index);
// A long path cut in the middle, so a fault deep inside a file stays readable on one line.
std::string ShortenField(std::string_view path);

// What a value is, for "found ...": "a string", "an empty string", "a number", "an array of 2
// values", "an object", "a boolean", "null".
std::string DescribeJson(const Json& value);
// "expected <expected>, found <what the value is>".
std::string ExpectedFound(std::string_view expected, const Json& found);
// "expected <expected>, found <the number itself>" (or its kind when it is not a number).
std::string ExpectedFoundValue(std::string_view expected, const Json& found);
// A bound as content would write it: 24000, 0.25, -80.
std::string FormatNumber(double value);

// Parses content text. Refuses text that is not JSON (naming the byte where it broke) and JSON
// nested deeper than kMaxJsonDepth (naming the field where it gets too deep), before any of it
// is built; `error.file` is left alone.
bool ParseContentJson(std::string_view text, Json& out, ContentError& error);

// Single values. Each returns false with `why` saying what was expected and what was found.
// A float: finite and within float range (1e39 would otherwise become infinity).
bool ReadJsonFloat(const Json& value, float& out, std::string& why);
// A number (double) from lo to hi inclusive.
bool ReadJsonNumber(const Json& value, double lo, double hi, double& out, std::string& why);
// A whole number from lo to hi inclusive (huge unsigned values included).
bool ReadJsonInteger(const Json& value, long long lo, long long hi, long long& out, std::string& why);
// An int, over the whole range of int unless narrowed.
bool ReadJsonInt(const Json& value, int& out, std::string& why);
// Exactly n floats: [x, y] or [x, y, z]; `shape` names them in the message.
bool ReadJsonFloats(const Json& value, float* out, std::size_t n, std::string_view shape, std::string& why);
// [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA".
bool ReadJsonColor(const Json& value, Color& out, std::string& why);
inline constexpr std::string_view kColorExpected = "a colour [r, g, b, a] or \"#RRGGBB\"";

// The fields of one JSON object, for readers that stop at the first fault. Every read marks its
// key as known, so NoUnknown() after the reads catches typos ("loops" for "loop") that would
// otherwise be silently ignored. Absent optional fields leave `out` as it was.
class JsonFields {
public:
    enum Presence : bool { Optional = false, Required = true };

    // Faults go to `error` with their field as a path below `path` ("" for the top).
    JsonFields(const Json& object, std::string path, ContentError& error);

    bool Has(std::string_view key) const { return m_Object.contains(key); }
    const std::string& path() const { return m_Path; }
    std::string Field(std::string_view key) const { return JoinField(m_Path, key); }
    bool failed() const { return m_Failed; }
    ContentError& error() const { return m_Error; }

    bool String(const char* key, std::string& out, Presence presence = Optional);
    bool NonEmptyString(const char* key, std::string& out, Presence presence = Optional);
    bool Bool(const char* key, bool& out, Presence presence = Optional);
    bool Float(const char* key, float& out, Presence presence = Optional);
    bool Float(const char* key, float& out, double lo, double hi, Presence presence = Optional);
    bool Number(const char* key, double& out, double lo, double hi, Presence presence = Optional);
    bool Int(const char* key, int& out, Presence presence = Optional);
    bool Int(const char* key, int& out, long long lo, long long hi, Presence presence = Optional);
    // Nested values: null when absent, or when of the wrong kind (then failed() is true).
    const Json* Object(const char* key, Presence presence = Optional);
    const Json* Array(const char* key, Presence presence = Optional);
    // Any kind of value; the caller reads it.
    const Json* Value(const char* key, Presence presence = Optional);
    // Keys the reader accepts without reading them ("about", "comment").
    void Allow(std::initializer_list<const char*> keys);

    // False, naming the first key that no read asked for.
    bool NoUnknown();
    // Records a fault at one field of this object, or at the object itself; always false.
    bool Fail(std::string_view key, std::string message);
    bool FailHere(std::string message);

private:
    const Json* Find(const char* key, std::string_view expected, Presence presence);

    const Json& m_Object;
    std::string m_Path;
    ContentError& m_Error;
    std::vector<std::string_view> m_Known;
    bool m_Failed = false;
};

// The top of a reader's file: an object, or a fault naming what was found.
bool ExpectJsonObject(const Json& value, ContentError& error);

}  // namespace platform
