#pragma once
// Reads a lane quiz the way a player does: from the sum on its board and the numbers over the
// lanes, not from the quiz's own idea of the answer.
#include <string_view>

namespace game {

class BotQuiz {
public:
    // "12 / 3 = ?" gives 4; false for anything that is not a sum of two whole numbers with one of
    // + - * / (a division by zero included).
    static bool Solve(std::string_view question, float& answer);
    // A number as an answer label shows it ("12", "-3", "2.5"); false for anything else.
    static bool ReadNumber(std::string_view text, float& value);
};

}  // namespace game
