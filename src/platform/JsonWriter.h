#pragma once
// A small streaming JSON writer for tools output (save dumps, reports). Keys keep insertion order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty = true) : m_Pretty(pretty) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& Value(std::string_view v);
    JsonWriter& Value(const char* v) { return Value(std::string_view(v)); }
    JsonWriter& Value(bool v);
    JsonWriter& Value(int v) { return Value(static_cast<std::int64_t>(v)); }
    JsonWriter& Value(std::int64_t v);
    // Non-finite floats have no JSON form and are written as null.
    JsonWriter& Value(float v);
    JsonWriter& Value(double v);
    JsonWriter& Null();

    template <class T>
    JsonWriter& Field(std::string_view key, const T& v) {
        Key(key);
        return Value(v);
    }

    const std::string& str() const { return m_Out; }
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    void BeforeValue();
    void NewLine();

    struct Level {
        bool isObject;
        bool empty = true;
    };
    std::string m_Out;
    std::vector<Level> m_Stack;
    bool m_AfterKey = false;
    bool m_Pretty;
};

}  // namespace platform
