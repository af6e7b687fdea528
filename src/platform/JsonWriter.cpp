/*
 * Builds JSON text in one string as calls arrive, with a stack holding one Level per open object
 * or array. Values, keys and opening brackets go through BeforeValue, which decides on the comma
 * and line break, so callers never write separators. Begin and End calls must pair up, because the
 * End methods read the top of the stack unchecked.
 */
#include "platform/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

void JsonWriter::NewLine() {
    if (!m_Pretty) return;
    m_Out += '\n';
    m_Out.append(m_Stack.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
    // A value after its key stays on the key's line; the comma was already settled when Key ran.
    if (m_AfterKey) {
        m_AfterKey = false;
        return;
    }
    if (m_Stack.empty()) return;
    auto& top = m_Stack.back();
    if (!top.empty) m_Out += ',';
    top.empty = false;
    NewLine();
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_Out += '{';
    m_Stack.push_back({true});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    const bool empty = m_Stack.back().empty;
    // Popped before NewLine, so the closing brace lines up with the line that opened the object.
    m_Stack.pop_back();
    if (!empty) NewLine();
    m_Out += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_Out += '[';
    // The braces set isObject; `empty` keeps its default of true.
    m_Stack.push_back({false});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    const bool empty = m_Stack.back().empty;
    m_Stack.pop_back();
    if (!empty) NewLine();
    m_Out += ']';
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendEscaped(m_Out, key);
    m_Out += m_Pretty ? ": " : ":";
    m_AfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view v) {
    BeforeValue();
    AppendEscaped(m_Out, v);
    return *this;
}

JsonWriter& JsonWriter::Value(bool v) {
    BeforeValue();
    m_Out += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Value(std::int64_t v) {
    BeforeValue();
    m_Out += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::Value(float v) {
    // Tested before BeforeValue, because Null calls it too and a second call would add a stray
    // comma.
    if (!std::isfinite(v)) return Null();
    BeforeValue();
    char buf[32];
    // to_chars gives the shortest text that reads back as the same value and adds no terminator,
    // hence the append up to res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    m_Out.append(buf, res.ptr);
    return *this;
}

JsonWriter& JsonWriter::Value(double v) {
    if (!std::isfinite(v)) return Null();
    BeforeValue();
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    m_Out.append(buf, res.ptr);
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_Out += "null";
    return *this;
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and get taken for control
    // characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace platform
