#include "game/GameClasses.h"

namespace game {
void registerGameClasses() {}
}  // namespace game
