// Playing a game: its start, the judgement of each guess, the two endings.
#pragma once

#include <optional>

#include "steps.hpp"

namespace hunchline {

inline constexpr std::int32_t kDefaultMaxNumber = 100;
inline constexpr std::int32_t kDefaultMaxGuesses = 10;

// Puts in the default limits still unset, draws the secret number and reads
// the first guess.
Step PlayGame(Game& game);
// Judges the guess: the win screen, or too large, or too small.
Step CheckAnswer(Game& game);
// The game-over screen once the budget is spent, else the next guess.
Step GuessAgain(Game& game);

// On the return path: the step that the next pending game continuation
// runs, or none once no game continuation is left.
std::optional<Step> ResumeWaitingGame(Game& game);

// The secret number for a draw of `drawn` (0 or more) and `maxNumber`
// (not 0): from 1 to the magnitude of maxNumber.
std::int32_t SecretNumber(int drawn, std::int32_t maxNumber);

// The secret number of a game whose generator is seeded with `seed`, for
// `maxNumber` (not 0): from 1 to the magnitude of maxNumber, whatever the
// width of the console's generator. Where that covers the range, its first
// value is the draw of SecretNumber; a wider range combines several values.
std::int32_t DrawSecret(Console& console, unsigned seed, std::int32_t maxNumber);

}  // namespace hunchline
