/*
 * Holds the game in use; SetGame keeps only the address, so the traits must outlive it.
 */
#include "archive/game.h"

namespace archive {
namespace {
const GameTraits* current = &kQuintarch;
}

const GameTraits& G() { return *current; }
void SetGame(const GameTraits& traits) { current = &traits; }

}  // namespace archive
