#pragma once

namespace game {
// Binds the game's classes to their library symbols. Called once before the main timeline is made.
void registerGameClasses();
}  // namespace game
