#pragma once
// The top-level fields of one JSON object, read without a third-party parser: the lab only
// needs the numbers, strings and flags of a run record. Nested objects and arrays are checked
// for well-formedness and kept as "nested" without their contents.
#include <map>
#include <string>
#include <string_view>

namespace game {

struct JsonScalar {
    enum class Kind { Null, Bool, Number, String, Nested };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
};

class FlatJson {
public:
    // Deeper than this is no run record; refusing it keeps the recursion bounded.
    static constexpr int k_MaxDepth = 32;

    // False with `error` saying where the text stopped being one JSON object.
    bool Parse(std::string_view text, std::string& error);

    const JsonScalar* Find(std::string_view key) const;
    // The field as a number; false when it is missing or of another kind.
    bool Number(std::string_view key, double& out) const;
    bool Bool(std::string_view key, bool& out) const;

private:
    std::map<std::string, JsonScalar, std::less<>> m_Fields;
};

}  // namespace game
