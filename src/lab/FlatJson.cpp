/*
 * Reads one JSON object from text into a map of its top-level fields. Parse runs a
 * recursive-descent Reader over the text, in which Object, Array and Value call one another and
 * share a single cursor, m_At. The first failure is recorded and unwinds as false through each
 * caller. Fields reach m_Fields only when the whole text is one valid object; Find, Number and
 * Bool then look them up.
 */
#include "lab/FlatJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

// Holds a view of the text, not a copy, so the text must outlive the reader. The cursor moves only
// forward and does not pass the end.
class Reader {
public:
    explicit Reader(std::string_view text) : m_Text(text) {}

    // Nested objects come in with null fields: they go through the same checks, but their contents
    // are dropped.
    bool Object(std::map<std::string, JsonScalar, std::less<>>* fields, int depth) {
        if (depth > FlatJson::k_MaxDepth) return Fail("nested too deeply");
        if (!Expect('{')) return false;
        if (Peek() == '}') return Expect('}');
        for (;;) {
            std::string key;
            // String may already have failed with a more exact message; Fail keeps that one and
            // ignores this.
            if (Peek() != '"' || !String(key)) return Fail("expected a field name");
            if (!Expect(':')) return false;
            JsonScalar value;
            if (!Value(value, depth)) return false;
            // A repeated name overwrites the earlier value, so the last one wins.
            if (fields) (*fields)[key] = std::move(value);
            if (Peek() == ',') {
                ++m_At;
                // After a comma the loop demands another name, so a trailing comma as in {"a":1,}
                // is refused.
                continue;
            }
            return Expect('}');
        }
    }

    bool AtEnd() {
        SkipSpace();
        return m_At == m_Text.size();
    }

    std::string error() const { return m_Error + " at byte " + std::to_string(m_At); }

private:
    bool Value(JsonScalar& out, int depth) {
        const char c = Peek();
        if (c == '{') {
            out.kind = JsonScalar::Kind::Nested;
            // The outer object is depth 0 and depth 32 is still accepted, so 33 levels in all can
            // be open at once.
            return Object(nullptr, depth + 1);
        }
        if (c == '[') {
            out.kind = JsonScalar::Kind::Nested;
            return Array(depth + 1);
        }
        if (c == '"') {
            out.kind = JsonScalar::Kind::String;
            return String(out.text);
        }
        // Word compares only a prefix: "truex" passes here and is refused by the caller, which
        // wants a comma or a closing bracket next.
        if (Word("true") || Word("false")) {
            out.kind = JsonScalar::Kind::Bool;
            // Both words end in 'e', so the letter four back from the cursor decides: 't' for
            // "true", 'a' for "false".
            out.boolean = m_Text[m_At - 1] == 'e' && m_Text[m_At - 4] == 't';
            return true;
        }
        if (Word("null")) {
            out.kind = JsonScalar::Kind::Null;
            return true;
        }
        out.kind = JsonScalar::Kind::Number;
        return Number(out.number);
    }

    bool Array(int depth) {
        if (depth > FlatJson::k_MaxDepth) return Fail("nested too deeply");
        if (!Expect('[')) return false;
        if (Peek() == ']') return Expect(']');
        for (;;) {
            JsonScalar ignored;
            if (!Value(ignored, depth)) return false;
            if (Peek() == ',') {
                ++m_At;
                continue;
            }
            return Expect(']');
        }
    }

    // Tried last by Value, so text that starts no known kind also ends here, as "expected a
    // value".
    bool Number(double& out) {
        SkipSpace();
        const char* begin = m_Text.data() + m_At;
        const char* end = m_Text.data() + m_Text.size();
        const auto [ptr, ec] = std::from_chars(begin, end, out);
        // from_chars also accepts "inf" and "nan", which JSON does not have; the finite check
        // refuses them. A number too large for a double, such as 1e999, is reported through ec.
        if (ec != std::errc() || ptr == begin || !std::isfinite(out)) return Fail("expected a value");
        m_At += static_cast<std::size_t>(ptr - begin);
        return true;
    }

    // Appends to out, so callers pass an empty string. Bytes from 0x80 up are copied as they are,
    // without checking that they form valid UTF-8.
    bool String(std::string& out) {
        if (!Expect('"')) return false;
        while (m_At < m_Text.size()) {
            const char c = m_Text[m_At++];
            if (c == '"') return true;
            // Where char is signed, bytes of non-ASCII text are negative; without the cast they
            // would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
            if (m_At >= m_Text.size()) break;
            const char e = m_Text[m_At++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u':
                    if (!Unicode(out)) return false;
                    break;
                default: return Fail("unknown escape in a string");
            }
        }
        return Fail("unterminated string");
    }

    bool Hex4(std::uint32_t& out) {
        if (m_At + 4 > m_Text.size()) return Fail("short \\u escape");
        const char* begin = m_Text.data() + m_At;
        const auto [ptr, ec] = std::from_chars(begin, begin + 4, out, 16);
        // All four characters must be hex digits: "12G4" stops the conversion after two and is
        // refused.
        if (ec != std::errc() || ptr != begin + 4) return Fail("bad \\u escape");
        m_At += 4;
        return true;
    }

    bool Unicode(std::string& out) {
        std::uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xD800 && code < 0xDC00 && m_Text.substr(m_At, 2) == "\\u") {
            m_At += 2;
            std::uint32_t low = 0;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("bad surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            return Fail("lone surrogate");
        }
        AppendUtf8(out, code);
        return true;
    }

    // The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // On a mismatch only white space has been passed, so the caller can try the next word from the
    // same place.
    bool Word(std::string_view word) {
        SkipSpace();
        if (m_Text.substr(m_At, word.size()) != word) return false;
        m_At += word.size();
        return true;
    }

    // Gives '\0' at the end of the text, which matches no token, so callers need no separate end
    // check.
    char Peek() {
        SkipSpace();
        return m_At < m_Text.size() ? m_Text[m_At] : '\0';
    }

    bool Expect(char c) {
        if (Peek() != c) return Fail(std::string("expected '").append(1, c).append("'"));
        ++m_At;
        return true;
    }

    void SkipSpace() {
        while (m_At < m_Text.size() &&
               (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' || m_Text[m_At] == '\n' || m_Text[m_At] == '\r'))
            ++m_At;
    }

    // Returns false so that callers can write "return Fail(...)". Only the first message is kept,
    // as it is the closest to the cause.
    bool Fail(std::string message) {
        if (m_Error.empty()) m_Error = std::move(message);
        return false;
    }

    std::string_view m_Text;
    std::size_t m_At = 0;
    std::string m_Error;
};

}  // namespace

bool FlatJson::Parse(std::string_view text, std::string& error) {
    // Cleared first, so a failed Parse leaves no fields from an earlier one.
    m_Fields.clear();
    Reader reader(text);
    std::map<std::string, JsonScalar, std::less<>> fields;
    if (!reader.Object(&fields, 0)) {
        error = reader.error();
        return false;
    }
    if (!reader.AtEnd()) {
        // No Fail has happened here, so the reader's error is only " at byte N" and the message
        // goes in front of it.
        error = reader.error().insert(0, "text after the object");
        return false;
    }
    m_Fields = std::move(fields);
    return true;
}

// The pointer leads into the map and is good until the next Parse. The map's transparent
// comparison lets a string_view be looked up without building a string.
const JsonScalar* FlatJson::Find(std::string_view key) const {
    const auto it = m_Fields.find(key);
    return it == m_Fields.end() ? nullptr : &it->second;
}

bool FlatJson::Number(std::string_view key, double& out) const {
    const JsonScalar* value = Find(key);
    // On false, out is left untouched, so a caller can fill in a default beforehand.
    if (!value || value->kind != JsonScalar::Kind::Number) return false;
    out = value->number;
    return true;
}

bool FlatJson::Bool(std::string_view key, bool& out) const {
    const JsonScalar* value = Find(key);
    if (!value || value->kind != JsonScalar::Kind::Bool) return false;
    out = value->boolean;
    return true;
}

}  // namespace game
