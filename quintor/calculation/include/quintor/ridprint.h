// The printed list of every reducer of the archive, drawn on the print
// layer: the pages of ReducerListPages (riduttori.h) in Courier New 12,
// each with its header and its footer.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace print {
class DrawTarget;
}

namespace quintor {

// "Ricevitoria " and the shop's description, then its address, " Tel. "
// and " Fax. " when given.
QString ShopLine();
// The footer of a listing page: a rule two small lines above the bottom,
// the maker, product and version under it, "Pag. " and the page at the
// right. The target's font is restored.
void DrawListingFooter(print::DrawTarget& t, int page);
// Draws every page; newPage starts the next one. The number of pages.
int DrawReducerList(print::DrawTarget& t, uint32_t archive, const QString& archivePath, const QString& shopLine,
                    const std::function<void()>& newPage);
// The list on the program's printer (the browser's "Stampa Elenco").
void PrintReducerListOnPrinter(uint32_t archive, const QString& archivePath);

}  // namespace quintor
