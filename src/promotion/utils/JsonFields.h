#pragma once
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace promotion {

// Reading the promotion service's answers, which come from outside and may hold any shape.

// An integer field: a JSON integer, a whole real, or a text of decimal digits (with an optional "-"),
// within the range of int. std::nullopt when missing or anything else.
std::optional<int> jsonInt(const platform::Json& object, const char* name);
// A text field; std::nullopt when missing or not a text.
std::optional<std::string> jsonText(const platform::Json& object, const char* name);
// The loose truth of a field: false, 0, "", null and a missing field are false.
bool jsonTruthy(const platform::Json& object, const char* name);

// A list answer of the service ({total, games: [...]}): an object whose `games` is an array of at
// most kMaxListGames objects, each with the two identifying integers `idA` and `idB`.
inline constexpr std::size_t kMaxListGames = 1000;
bool isGameList(const platform::Json& list, const char* idA, const char* idB);
// How many games of a valid list are used: `total` held to 0 .. the array's length (a missing or
// unreadable `total` counts as the array's length).
std::size_t usedGames(const platform::Json& list);

}  // namespace promotion
