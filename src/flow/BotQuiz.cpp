/*
 * Turns quiz text into floats by consuming a string view from the front. Solve takes an integer,
 * one operator character and a second integer, while ReadNumber requires the whole trimmed label
 * to be a single number. Both signal failure through the return value.
 */
#include "flow/BotQuiz.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A whole number at the front of `text` (after blanks); the rest is left in `text`.
bool TakeInteger(std::string_view& text, int& value) {
    text = Trim(text);
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(next - text.data()));
    return true;
}

}  // namespace

bool BotQuiz::ReadNumber(std::string_view text, float& value) {
    text = Trim(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(text.data(), end, value);
    // Comparing with end rejects trailing text such as "12m"; from_chars also parses "inf" and
    // "nan", which the finite check turns away.
    return ec == std::errc() && next == end && std::isfinite(value);
}

bool BotQuiz::Solve(std::string_view question, float& answer) {
    int a = 0;
    int b = 0;
    if (!TakeInteger(question, a)) return false;
    question = Trim(question);
    if (question.empty()) return false;
    const char op = question.front();
    question.remove_prefix(1);
    // The second number may carry its own minus but not a plus: "5 - -3" gives 8, "5 + +3" fails.
    if (!TakeInteger(question, b)) return false;
    // What follows the sum is the board's "= ?"; anything else is not a question the bot knows.
    question = Trim(question);
    if (!question.empty() && question.front() != '=') return false;
    const float x = static_cast<float>(a);
    const float y = static_cast<float>(b);
    switch (op) {
        case '+': answer = x + y; return true;
        case '-': answer = x - y; return true;
        case '*':
        case 'x': answer = x * y; return true;
        case '/':
            if (b == 0) return false;
            // Both operands are already floats, so "7 / 2" gives 3.5.
            answer = x / y;
            return true;
        default: return false;
    }
}

}  // namespace game
