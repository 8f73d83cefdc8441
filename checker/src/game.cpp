/*
 * Two constant tables, one for each game, gather the texts, sizes, column layout and engine
 * routines that let shared code handle either game without branching on it.
 */
#include "checker/game.h"

#include "game_engines.h"

namespace checker {
namespace {

// Values are matched to members by position, so their order must follow the struct. Byte 4 with
// mask 0x80 must agree with the bit SetAnnulled changes, because the search tests it directly.
const Game kTotogol = {
    GameId::Totogol,
    "Quintally",
    "quintally",
    "Quintor-Spoglio",
    "Quintor",
    "Quintor.Spoglio",
    "Quintor File Spoglio",
    ".qtl",
    "Quintor.hlp",
    "&Guida in linea QuintorTally",
    "Controllo vincite dei sistemi Totogol",
    0xF010FDEDu,
    5,
    enginecommon::kTotogolColumnLayout,
    30,
    1200,
    6,
    8,
    9,
    4,
    0x80,
    totogol::Engine,
    totogol::Annulled,
    totogol::SetAnnulled,
    totogol::Decode,
    totogol::EncodeWinning,
    totogol::Points,
};

// Records take 6 bytes here, and the annul mark is the lowest bit of byte 0.
const Game kTotocalcio = {
    GameId::Totocalcio,
    "Ternally",
    "ternally",
    "Ternal - Spoglio",
    "Ternal",
    "Ternal.Spoglio",
    "Ternal File Spoglio",
    ".ttl",
    "ternal.hlp",
    "&Guida in linea Ternally",
    "Controllo vincite dei sistemi Totocalcio",
    0x8010FDEDu,
    6,
    enginecommon::kTotocalcioColumnLayout,
    13,
    520,
    4,
    13,
    14,
    0,
    0x01,
    totocalcio::Engine,
    totocalcio::Annulled,
    totocalcio::SetAnnulled,
    totocalcio::Decode,
    totocalcio::EncodeWinning,
    totocalcio::Points,
};

}  // namespace

const Game& TotogolGame() { return kTotogol; }
const Game& TotocalcioGame() { return kTotocalcio; }

}  // namespace checker
