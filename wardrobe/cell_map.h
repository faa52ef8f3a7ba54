#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace stompwalk {

// A page's cells by ItemID, in the order of first registration: a cell registered again under the same ID
// takes the entry's place.
template <class Cell>
using CellMap = std::vector<std::pair<int, engine::Handle<Cell>>>;

template <class Cell>
Cell* FindCell(const CellMap<Cell>& cells, int id) {
    auto at = std::find_if(cells.begin(), cells.end(), [&](const auto& entry) { return entry.first == id; });
    return at == cells.end() ? nullptr : at->second.get();
}

template <class Cell>
void RegisterCell(CellMap<Cell>& cells, Cell* cell) {
    auto at = std::find_if(cells.begin(), cells.end(),
                           [&](const auto& entry) { return entry.first == cell->ItemID; });
    if (at == cells.end())
        cells.emplace_back(cell->ItemID, cell);
    else
        at->second = cell;
}

// Registers `cells` and marks those whose ID is in `bag` owned; IDs without a cell are skipped.
template <class Cell, class Owned>
void RegisterAndMarkOwned(CellMap<Cell>& map, const std::vector<Cell*>& cells, const std::vector<int>& bag,
                          Owned owned) {
    for (Cell* cell : cells)
        RegisterCell(map, cell);
    for (int id : bag)
        if (Cell* cell = FindCell(map, id)) cell->ItemType = owned;
}

}  // namespace stompwalk
